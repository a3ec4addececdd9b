#include "DesignGenerator.h"

#include "DesignBuilder.h"
#include "model/Domains.h"
#include "model/globals.h"
#include "platform/NodeTree.h"

#include <QHash>
#include <QString>

namespace qme::test {

namespace {

// The reserves a design load leaves behind the live records.
constexpr qint32 kSpareGroups = 100;
constexpr qint32 kSpareFields = 200;

// At most this many runs of fields beside sub-groups, so that the virtual
// groups the rebuild makes stay well inside the spare group slots.
constexpr qint32 kMaxFieldRuns = 60;

// Layout columns a line may use and items a cell may hold. With the lengths
// below this keeps every control well left of column 255.
constexpr qint32 kMaxColumn = 3;
constexpr qint32 kMaxItemsInCell = 2;

// The columns the editor gives every picture (the domain fetcher's length
// of a picture).
constexpr qint16 kPictureLength = 20;

constexpr qint32 kControlNone = 0;
constexpr qint32 kControlCheckBox = 1;
constexpr qint32 kControlListBox = 2;
constexpr qint32 kControlOptionSet = 3;
constexpr qint32 kControlLabelOnly = 5;
constexpr qint32 kControlText = 6;

constexpr qint32 kLabelBeside = 1;
constexpr qint32 kLabelAbove = 2;

constexpr quint8 kFieldInput = 1;
constexpr quint8 kFieldDisplay = 2;

const QString kPackage = QStringLiteral("dm");

// A small, fast generator whose sequence is the same on every platform
// (the standard distributions are not).
class Random
{
public:
    explicit Random(quint32 seed) : m_state(0x2545F4914F6CDD1DULL ^ quint64(seed)) { }

    quint32 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return quint32((z ^ (z >> 31)) >> 32);
    }

    // A value from low to high, both included.
    qint32 between(qint32 low, qint32 high)
    {
        return low + qint32(next() % quint32(high - low + 1));
    }

    bool chance(qint32 percent) { return qint32(next() % 100U) < percent; }

private:
    quint64 m_state;
};

enum class Kind {
    Text,
    Long,
    Amount,
    Date,
    MultiLine,
    CheckBox,
    ListBox,
    OptionSet,
    Picture,
    LabelOnly
};

// The kinds a group of some character draws from, with their weights.
enum class Palette { Mixed, Keys, CheckBoxes };

struct DomainSpec
{
    Kind kind;
    const char *code;
    qint16 dataType;
    const char *typeText;
    qint16 constants; // of an enumerated domain
    bool checkBox;
};

const DomainSpec kDomains[] = {
    {Kind::Text, "genstring", 6, "String", 0, false},
    {Kind::Long, "genlong", 3, "Long", 0, false},
    {Kind::Amount, "genamount", 4, "Float", 0, false},
    {Kind::Date, "gendate", 9, "Date", 0, false},
    {Kind::MultiLine, "gentext", 10, "Text", 0, false},
    {Kind::CheckBox, "genyesno", 7, "Enumerated", 2, true},
    {Kind::ListBox, "genstatus", 7, "Enumerated", 5, false},
    {Kind::OptionSet, "genkind", 7, "Enumerated", 3, false},
};

const DomainSpec *domainOf(Kind kind)
{
    for (const DomainSpec &spec : kDomains) {
        if (spec.kind == kind)
            return &spec;
    }
    return nullptr;
}

// Every domain the generated fields name, loaded as the domain and constant
// fetchers leave them.
void loadDomains()
{
    for (const DomainSpec &spec : kDomains) {
        const QString key = kPackage + QLatin1String(spec.code);
        const qint16 index = giFindOrAddDomain(key);
        tDomain &d = gaDomains[size_t(index)];
        d.lDataType = spec.dataType;
        d.sDataTypeDesc = QLatin1String(spec.typeText);
        d.bIsCheckBox = spec.checkBox;
        d.nYesValue = spec.checkBox ? 1 : 0;
        d.nLeng = spec.dataType == 6 || spec.dataType == 10 ? 30 : 0;
        d.nDigb = spec.dataType == 3 || spec.dataType == 4 ? 9 : 0;
        d.nDiga = spec.dataType == 4 ? 2 : 0;
        d.iMaxDispLen = spec.dataType == 9 ? 10 : 16;
        d.iMaxInpLen = d.iMaxDispLen;
        d.nNrOfConstants = spec.constants;
        for (qint16 v = 1; v <= spec.constants; ++v) {
            d.aConstName[size_t(v)] = key + QStringLiteral(".c%1").arg(v);
            d.aConstDesc[size_t(v)] = QStringLiteral("Value %1").arg(v);
        }
        d.bEnumsLoaded = spec.dataType == 7;
    }
}

class Generator
{
public:
    Generator(NodeTree &tree, qint32 fieldCount, quint32 seed)
        : m_builder(tree, 1, fieldCount + kSpareFields), m_fieldCount(fieldCount), m_random(seed)
    {
    }

    GeneratedDesign run()
    {
        gbCommandsNotLoaded = false;
        loadDomains();
        tGroup &form = DesignBuilder::groupAt(0);
        form.iGroupWidth = qint16(m_random.chance(50) ? 101 : 100);
        form.bGroupInSingleOcc = true;
        form.bGroupInMultiOcc = true;

        Node *root = m_builder.form();
        overviewGroup(root);
        for (qint32 section = 0; spare(); ++section) {
            switch (section % 7) {
            case 0:
                fieldRun(root, m_random.between(1, 3), Palette::Mixed);
                break;
            case 1:
                plainGroup(root, 0, m_random.chance(50), Palette::Mixed, 3, 8);
                break;
            case 2:
                alignmentFamily(root);
                break;
            case 3:
                nestedGroups(root);
                break;
            case 4:
                plainGroup(root, m_random.chance(50) ? 0 : kOwnAlignment, false,
                           Palette::CheckBoxes, 2, 5);
                break;
            case 5:
                fieldRun(root, m_random.between(1, 2), Palette::Mixed);
                plainGroup(root, kOwnAlignment, m_random.chance(50), Palette::Mixed, 2, 6);
                break;
            default:
                plainGroup(root, kOwnAlignment, true, Palette::Mixed, 2, 5);
                break;
            }
        }

        // The reserve of free group slots a design load leaves.
        tGroup freeGroup;
        freeGroup.Grpi = -1;
        gaGroups.resize(size_t(1 + m_groups + m_groups + kSpareGroups), freeGroup);

        GeneratedDesign design;
        design.form = root;
        design.fieldCount = m_slots;
        design.groupCount = m_groups;
        design.fieldRuns = countFieldRuns(root);
        return design;
    }

private:
    // An alignment id that asks for the group's own default, -index.
    static constexpr qint32 kOwnAlignment = 1 << 20;

    bool spare() const { return m_slots < m_fieldCount; }

    // ---- Groups -------------------------------------------------------------------

    // A new group as the last child of parent, or null when no field is left
    // to put into it.
    Node *group(Node *parent, qint32 alignment, bool box)
    {
        if (!spare())
            return nullptr;
        const qint32 index = ++m_groups;
        Node *node = m_builder.group(parent, index);
        tGroup &g = DesignBuilder::groupAt(index);
        if (alignment != kOwnAlignment)
            g.lAlignmentGroupId = qint16(alignment);
        g.bGroupInMultiOcc = true;
        g.bShowGroupBox = box;
        if (box) {
            g.sLabelCode = QStringLiteral("dmgen.g%1").arg(index);
            g.sFrameDesc = QStringLiteral("Group %1").arg(index);
            g.sTabDesc = g.sFrameDesc;
        }
        return node;
    }

    static qint32 indexOf(const Node *groupNode) { return groupNode->key().mid(2).toInt(); }

    void lines(Node *groupNode, qint32 count, Palette palette)
    {
        for (qint32 i = 0; i < count && spare(); ++i)
            line(groupNode, palette);
    }

    void plainGroup(Node *parent, qint32 alignment, bool box, Palette palette, qint32 fewest,
                    qint32 most)
    {
        if (Node *node = group(parent, alignment, box))
            lines(node, m_random.between(fewest, most), palette);
    }

    // The form's first child: a repeating group of key fields, shown in the
    // overview as well.
    void overviewGroup(Node *root)
    {
        Node *node = group(root, kOwnAlignment, false);
        if (!node)
            return;
        DesignBuilder::groupAt(indexOf(node)).bRepeatingGroup = true;
        m_multiOcc = true;
        lines(node, m_random.between(3, 6), Palette::Keys);
        m_multiOcc = false;
    }

    // Groups sharing the positive id +k of the first of them, and one more
    // group with -k that widens their merged columns from the second on.
    void alignmentFamily(Node *root)
    {
        Node *first = group(root, kOwnAlignment, m_random.chance(50));
        if (!first)
            return;
        const qint32 k = indexOf(first);
        DesignBuilder::groupAt(k).lAlignmentGroupId = qint16(k);
        lines(first, m_random.between(2, 5), Palette::Mixed);
        const qint32 more = m_random.between(1, 2);
        for (qint32 i = 0; i < more; ++i)
            plainGroup(root, k, m_random.chance(50), Palette::Mixed, 2, 5);
        plainGroup(root, -k, false, Palette::Mixed, 2, 4);
    }

    // A boxed group with fields beside two sub-groups, the second of which
    // holds fields beside a third level of groups.
    void nestedGroups(Node *root)
    {
        Node *outer = group(root, kOwnAlignment, true);
        if (!outer)
            return;
        fieldRun(outer, m_random.between(1, 2), Palette::Mixed);
        const qint32 middleAlignment = m_random.chance(50) ? 0 : kOwnAlignment;
        plainGroup(outer, middleAlignment, m_random.chance(50), Palette::Mixed, 2, 4);
        fieldRun(outer, m_random.between(1, 2), Palette::Mixed);

        Node *middle = group(outer, 0, m_random.chance(50));
        if (!middle)
            return;
        // A positive id of its own: the virtual groups below it get one too.
        if (m_random.chance(50)) {
            const qint32 own = indexOf(middle);
            DesignBuilder::groupAt(own).lAlignmentGroupId = qint16(own);
        }
        fieldRun(middle, 1, Palette::Mixed);
        plainGroup(middle, kOwnAlignment, true, Palette::Mixed, 2, 3);
        fieldRun(middle, m_random.between(1, 2), Palette::CheckBoxes);
    }

    // Top-level fields directly in a group that also holds sub-groups.
    void fieldRun(Node *groupNode, qint32 count, Palette palette)
    {
        if (m_runs >= kMaxFieldRuns)
            return;
        ++m_runs;
        lines(groupNode, count, palette);
    }

    // ---- Fields -------------------------------------------------------------------

    // One top-level field and everything below it. A field directly in a
    // group may hold several children.
    void line(Node *groupNode, Palette palette)
    {
        const qint32 slot = field(groupNode, pick(palette), false);
        grow(slot, 1, 1, palette, 0, true);
    }

    // Children of the field in slot, which stands in layout column column
    // as item items of its cell.
    //
    // The editor gives a field a second child only where its first child
    // is a valid insert position: climbing from that child through the
    // first children of fields must reach a field that stands directly in
    // a group. So a field may hold several children only when it stands in
    // a group itself or is the first child of such a field (manyAllowed);
    // any other field holds one child at most. The tree fill at load
    // applies the same rule and moves every further child out a level.
    void grow(qint32 slot, qint32 column, qint32 items, Palette palette, qint32 depth,
              bool manyAllowed)
    {
        Node *node = m_nodes.value(slot);
        if (DesignBuilder::fieldAt(slot).lControl == kControlOptionSet)
            return; // the children of option sets follow rules of their own
        const bool behindFits = items < kMaxItemsInCell;
        const bool nextFits = column < kMaxColumn;
        if (!spare() || !(behindFits || nextFits) || !m_random.chance(depth == 0 ? 45 : 25))
            return;
        const bool behind = behindFits && (!nextFits || m_random.chance(50));
        DesignBuilder::fieldAt(slot).bImmediateBehind = behind;
        const qint32 count = manyAllowed && m_random.chance(35) ? m_random.between(2, 3) : 1;
        for (qint32 i = 0; i < count && spare(); ++i) {
            const bool sameCell = behind && i == 0;
            const qint32 child = field(node, pick(palette), sameCell);
            // Only the first child continues the chain of first children
            // that starts in the group.
            grow(child, behind ? column : column + 1, sameCell ? items + 1 : 1, palette, depth + 1,
                 manyAllowed && i == 0);
        }
    }

    Kind pick(Palette palette)
    {
        const qint32 roll = m_random.between(0, 99);
        switch (palette) {
        case Palette::Keys:
            return roll < 60 ? Kind::Text
                : roll < 80  ? Kind::Long
                : roll < 90  ? Kind::Amount
                             : Kind::Date;
        case Palette::CheckBoxes:
            return roll < 65 ? Kind::CheckBox : Kind::OptionSet;
        case Palette::Mixed:
            break;
        }
        if (roll < 30)
            return Kind::Text;
        if (roll < 37)
            return Kind::Long;
        if (roll < 44)
            return Kind::Amount;
        if (roll < 50)
            return Kind::Date;
        if (roll < 55)
            return Kind::MultiLine;
        if (roll < 63)
            return Kind::CheckBox;
        if (roll < 70)
            return Kind::ListBox;
        if (roll < 76)
            return Kind::OptionSet;
        if (roll < 82)
            return Kind::Picture;
        return Kind::LabelOnly;
    }

    // A new field of kind as the last child of parent; returns its slot.
    // A field that stands behind another one in its cell is kept short.
    qint32 field(Node *parent, Kind kind, bool behind)
    {
        const qint32 slot = ++m_slots;
        const qint16 omod = qint16(slot * 10);
        Node *node = kind == Kind::Picture ? m_builder.picture(parent, slot, omod)
                                           : m_builder.field(parent, slot, omod, controlOf(kind));
        m_nodes[slot] = node;
        tField &f = DesignBuilder::fieldAt(slot);
        const qint32 longest = behind ? 8 : 16;

        f.lFieldType = m_random.chance(20) ? kFieldDisplay : kFieldInput;
        f.bFieldInSingleOcc = true;
        f.bFieldInMultiOcc = m_multiOcc || m_random.chance(30);
        f.bInGrid = f.bFieldInMultiOcc;
        f.iFieldHeight = 1;
        f.lLabelPosition = kLabelBeside;

        if (const DomainSpec *spec = domainOf(kind)) {
            f.sDomainPackage = kPackage;
            f.sDomainCode = QLatin1String(spec->code);
            // A few fields leave their domain for the layout to find.
            const bool resolveLater
                = spec->dataType != 3 && spec->dataType != 4 && m_random.chance(10);
            if (!resolveLater)
                giSetFieldDomain(slot, QString(), f.sDomainPackage + f.sDomainCode);
        }
        switch (kind) {
        case Kind::Text:
            f.lControl = m_random.chance(50) ? kControlText : kControlNone;
            f.iMaxDispLen = qint16(m_random.between(4, longest));
            break;
        case Kind::Long:
            f.iMaxDispLen = qint16(m_random.between(3, qMin(9, longest)));
            break;
        case Kind::Amount:
            // Digits before the point in iMaxDispLen, after it in iMaxInpLen.
            f.iMaxDispLen = qint16(m_random.between(3, qMin(9, longest - 3)));
            f.iMaxInpLen = 2;
            break;
        case Kind::Date:
            f.iMaxDispLen = qint16(behind ? 8 : 10);
            break;
        case Kind::MultiLine:
            f.iMaxDispLen = qint16(m_random.between(8, longest));
            f.iFieldHeight = qint16(m_random.between(2, 4));
            break;
        case Kind::CheckBox:
            f.iMaxDispLen = 1;
            f.iYesValue = 1;
            break;
        case Kind::ListBox:
        case Kind::OptionSet:
            f.iMaxDispLen = qint16(m_random.between(4, qMin(12, longest)));
            break;
        case Kind::Picture:
            // The editor lays out every picture in kPictureLength columns,
            // whatever its width, and gives it its picture height as the
            // field's height; a load sets both so.
            f.iPictureWidth = qint16(m_random.between(6, longest));
            f.iMaxDispLen = f.iPictureWidth;
            f.iFieldLength = kPictureLength;
            f.iPictureHeight = qint16(m_random.between(1, 3));
            f.iFieldHeight = f.iPictureHeight;
            f.sIconName = QStringLiteral("gen%1").arg(slot);
            break;
        case Kind::LabelOnly:
            break;
        }
        if (kind != Kind::Picture && kind != Kind::Amount && kind != Kind::Long)
            f.iMaxInpLen = f.iMaxDispLen;
        // The length the domain fetcher computed when the load fetched the
        // domains: without a display format, the maximum display length, and
        // for a number also its decimals and the point.
        if (const DomainSpec *spec = domainOf(kind); spec && kind != Kind::Picture) {
            const bool number = spec->dataType == 4 || spec->dataType == 5;
            f.iFieldLength = number ? qint16(f.iMaxDispLen + f.iMaxInpLen + 1) : f.iMaxDispLen;
        }

        const bool labelled
            = kind == Kind::LabelOnly || m_random.chance(kind == Kind::CheckBox ? 70 : 80);
        if (labelled) {
            f.sLabelCode = QStringLiteral("dmgen.l%1").arg(slot);
            f.iLabelLengthSO = qint16(m_random.between(4, behind ? 6 : 12));
            f.iLabelHeightSO = 1;
            // Check boxes and option sets draw their label themselves.
            const bool mayStandAbove = kind != Kind::CheckBox && kind != Kind::OptionSet;
            if (mayStandAbove && m_random.chance(kind == Kind::LabelOnly ? 10 : 20)) {
                f.lLabelPosition = kLabelAbove;
                f.iLabelHeightSO = qint16(m_random.chance(20) ? 2 : 1);
            }
            // A one-line multi-occurrence label is at least as long as the
            // field, as the property sheet stores it.
            f.iLabelHeightMO = f.iLabelHeightSO;
            f.iLabelLengthMO = f.iLabelHeightMO < 2 && kind != Kind::LabelOnly
                ? qMax(f.iLabelLengthSO, f.iFieldLength)
                : f.iLabelLengthSO;
            f.sLabelDescSO = QStringLiteral("Label %1").arg(slot).left(f.iLabelLengthSO);
            f.sLabelDescMO = f.sLabelDescSO;
        }
        return slot;
    }

    static qint32 controlOf(Kind kind)
    {
        switch (kind) {
        case Kind::CheckBox:
            return kControlCheckBox;
        case Kind::ListBox:
            return kControlListBox;
        case Kind::OptionSet:
            return kControlOptionSet;
        case Kind::LabelOnly:
            return kControlLabelOnly;
        default:
            return kControlNone;
        }
    }

    // The runs of field nodes among the children of every group node that
    // also has group children: each becomes one virtual group.
    static qint32 countFieldRuns(const Node *groupNode)
    {
        qint32 runs = 0;
        bool hasGroups = false;
        for (const Node *c = groupNode->firstChild(); c; c = c->next())
            hasGroups = hasGroups || c->key().startsWith(QStringLiteral("g_"));
        bool inRun = false;
        for (const Node *c = groupNode->firstChild(); c; c = c->next()) {
            if (c->key().startsWith(QStringLiteral("g_"))) {
                inRun = false;
                runs += countFieldRuns(c);
            } else {
                if (hasGroups && !inRun)
                    ++runs;
                inRun = true;
            }
        }
        return runs;
    }

    DesignBuilder m_builder;
    qint32 m_fieldCount;
    Random m_random;
    qint32 m_slots = 0;
    qint32 m_groups = 0;
    qint32 m_runs = 0;
    bool m_multiOcc = false;
    QHash<qint32, Node *> m_nodes;
};

} // namespace

GeneratedDesign generateDesign(NodeTree &tree, qint32 fieldCount, quint32 seed)
{
    return Generator(tree, qMax(fieldCount, 0), seed).run();
}

void flagEveryFieldChanged()
{
    for (qint32 slot = 1; slot <= giNrOfFields; ++slot) {
        tField &f = gaFields[size_t(slot)];
        if (f.lFieldId <= 0)
            continue;
        f.bChanged = true;
        f.bChanged301 = true;
        f.bChanged302 = true;
        f.bChanged308 = true;
    }
    gbDesignChanged = true;
}

} // namespace qme::test
