#pragma once

// A paste held against what the store writes and the next load reads back:
// the demo design loaded from a seeded dictionary of the simulated host (in
// memory) as the start-up loads it, the clipboard's environment over it
// with its tree filled; a document pasted there, the design stored as Save
// stores it (the field limit, the layout, the design checks, the column
// check, the store), loaded again as a start-up loads it, and every pasted
// value compared as text, as a copy writes it, with the document and with
// what came back.
//
// Header only, for the paste's test and its fuzz target.

#include "ClipboardTestSupport.h"
#include "StoreTestSupport.h"
#include "host/HostTexts.h"
#include "layout/Alignment.h"
#include "layout/DesignChecks.h"
#include "model/SavePreparation.h"
#include "store/DesignStore.h"
#include "store/LabelFetchers.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>

#include <memory>
#include <optional>

namespace qme::test {

// ---- Items of a copy ------------------------------------------------------------------

// One item of a copy: its kind, its values by element name as the reader
// takes them (entities turned back), its child items in order.
struct CopiedItem
{
    bool group = false;
    QHash<QString, QString> values;
    QList<CopiedItem> children;
};

// Reads the item of a copy the paste's check accepted, or of the editor's
// own export: the item's start tag, its property block of elements, each
// value the text up to the next "<", then its child items; blanks, tabs
// and line ends between tags.
class CopyReader
{
public:
    explicit CopyReader(const QString &text) : m_text(text) { }

    // The item that begins at the 0-based position at, or by default the
    // one after the first "<definition>".
    std::optional<CopiedItem> definition(qsizetype at = -1)
    {
        if (at < 0) {
            at = m_text.indexOf(QStringLiteral("<definition>"));
            if (at < 0)
                return std::nullopt;
            at += 12;
        }
        m_pos = at;
        CopiedItem item;
        if (!readItem(item))
            return std::nullopt;
        return item;
    }

private:
    void blanks()
    {
        while (m_pos < m_text.size() && QStringView(u" \t\r\n").contains(m_text.at(m_pos)))
            ++m_pos;
    }
    bool at(const QString &tag) const { return QStringView(m_text).mid(m_pos).startsWith(tag); }
    bool take(const QString &tag)
    {
        blanks();
        if (!at(tag))
            return false;
        m_pos += tag.size();
        return true;
    }

    bool readItem(CopiedItem &item)
    {
        blanks();
        item.group = at(QStringLiteral("<group>"));
        const QString kind = item.group ? kGroupItem : kFieldItem;
        const QString props = kind + QStringLiteral("props");
        if (!take(msOpenTag(kind)) || !take(msOpenTag(props)))
            return false;
        while (true) {
            blanks();
            if (at(QStringLiteral("</")))
                break;
            const qsizetype close = m_text.indexOf(QLatin1Char('>'), m_pos);
            const qsizetype end = close < 0 ? -1 : m_text.indexOf(QLatin1Char('<'), close);
            if (end < 0)
                return false;
            const QString name = m_text.mid(m_pos + 1, close - m_pos - 1);
            QString value = m_text.mid(close + 1, end - close - 1);
            mUnescapeXml(value);
            item.values.insert(name, value);
            m_pos = end;
            if (!take(msCloseTag(name)))
                return false;
        }
        if (!take(msCloseTag(props)))
            return false;
        while (!take(msCloseTag(kind))) {
            CopiedItem child;
            if (m_pos >= m_text.size() || !readItem(child))
                return false;
            item.children.append(child);
        }
        return true;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

inline bool isTrue(const CopiedItem &item, const char *name)
{
    return item.values.value(QLatin1String(name)) == QLatin1String("True");
}

// A virtual group's children in its place: the link rebuild makes the
// virtual groups afresh from where the fields stand.
inline QList<CopiedItem> withoutVirtualGroups(const QList<CopiedItem> &items)
{
    QList<CopiedItem> result;
    for (CopiedItem item : items) {
        item.children = withoutVirtualGroups(item.children);
        if (item.group && isTrue(item, "bvirtualgroup"))
            result.append(item.children);
        else
            result.append(item);
    }
    return result;
}

// The items as lines to compare, each value as its element's text stands:
// each item's kind at its depth, then its values in table order but for
// the document numbers, which the paste gives anew and the link rebuild
// sets from the tree, and those named in leftOut; a group's alignment id
// by its sign (the paste makes the group its own alignment group).
inline void describeItems(const QList<CopiedItem> &items, int depth, const QStringList &leftOut,
                          QStringList &lines)
{
    const QString indent(depth, QLatin1Char(' '));
    for (const CopiedItem &item : items) {
        lines << indent + (item.group ? kGroupItem : kFieldItem);
        const auto describe = [&](const char *element) {
            const QString name = QString::fromLatin1(element);
            if (gbIsDocumentNumber(name) || leftOut.contains(name))
                return;
            QString value = item.values.value(name, QStringLiteral("(none)"));
            if (name == QLatin1String("lalignmentgroupid"))
                value = QString::number(qBound(-1, value.toInt(), 1));
            lines << indent + QStringLiteral("  %1 %2").arg(name, value);
        };
        if (item.group) {
            for (const tGroupElement &e : groupElements())
                describe(e.name);
        } else {
            for (int i = 0; i < kClipboardFieldElements; ++i)
                describe(fieldElements()[size_t(i)].name);
        }
        describeItems(item.children, depth + 1, leftOut, lines);
    }
}

inline QStringList describedItem(const CopiedItem &item, const QStringList &leftOut = {})
{
    QStringList lines;
    describeItems(withoutVirtualGroups({item}), 0, leftOut, lines);
    return lines;
}

// The first line where two descriptions differ, both as they stand there:
// empty when they are the same.
inline QString firstDifference(const QStringList &expected, const QStringList &found,
                               const QString &expectedName, const QString &foundName)
{
    for (qsizetype i = 0; i < qMax(expected.size(), found.size()); ++i) {
        const QString e = expected.value(i, QStringLiteral("(nothing)"));
        const QString f = found.value(i, QStringLiteral("(nothing)"));
        if (e != f)
            return QStringLiteral("line %1: %2 \"%3\", %4 \"%5\"")
                .arg(i + 1)
                .arg(expectedName, e.trimmed(), foundName, f.trimmed());
    }
    return QString();
}

// ---- The rest of the design ------------------------------------------------------------

// The documentation flags are the host's answers the sheet asks for when it
// shows a field; a load asks nothing.
inline const QStringList &unaskedElements()
{
    static const QStringList names {QStringLiteral("bdocuavailable"),
                                    QStringLiteral("bdocuchecked")};
    return names;
}

inline void describeNode(const Node *node, int depth, const QString &skip, QStringList &lines)
{
    if (!node || node->key() == skip)
        return;
    const QString indent(depth, QLatin1Char(' '));
    const QString key = node->key();
    const qint32 index = glKeyIndex(key);
    const auto describe = [&](const char *element, const QVariant &value) {
        const QString name = QString::fromLatin1(element);
        if (gbIsDocumentNumber(name) || unaskedElements().contains(name))
            return;
        lines << indent + QStringLiteral("  ") + msXmlElement(name, value).trimmed();
    };
    if (gbIsGroupKey(key) && gbIsGroupElement(index)) {
        lines << indent + kGroupItem;
        for (const tGroupElement &e : groupElements())
            describe(e.name, gvGroupValue(gaGroups[size_t(index)], e.member));
    } else if (gbIsFieldKey(key) && gbIsFieldSlot(index)) {
        lines << indent + kFieldItem;
        for (int i = 0; i < kClipboardFieldElements; ++i) {
            const tFieldElement &e = fieldElements()[size_t(i)];
            describe(e.name, gvFieldValue(gaFields[size_t(index)], e.member));
        }
    } else {
        lines << indent + QStringLiteral("node ") + key;
    }
    for (const Node *c = node->firstChild(); c; c = c->next())
        describeNode(c, depth + 1, skip, lines);
}

// Every node of the tree in tree order, at its depth, with the values of its
// record as a copy writes them (the numbers a paste gives anew and the
// documentation flags aside), but for the node of skip and those under it:
// what a paste must leave as it was.
inline QStringList describedDesign(const NodeTree &tree, const QString &skip = QString())
{
    QStringList lines;
    for (const Node *n = tree.firstRootNode(); n; n = n->next())
        describeNode(n, 0, skip, lines);
    return lines;
}

// ---- The demo design stored and loaded again --------------------------------------------

class DemoRoundTrip
{
public:
    // How a Save of the design ended: stored; refused for its number of
    // fields; held by the question of the design checks (findings holds
    // their lines); refused by the column check; refused by the host.
    enum class Saved { Stored, TooManyFields, Questioned, BeyondColumns, NotStored };

    // The seeded dictionary, the demo design loaded as the start-up loads
    // it, the clipboard's environment over it with its tree filled. False,
    // with reason(), when any of it fails.
    bool start()
    {
        if (!m_host.create(1, DesignHostFixture::Contents::Seeded)) {
            m_reason = m_host.reason();
            return false;
        }
        if (!m_host.startHost()) {
            m_reason = m_host.reason();
            return false;
        }
        for (const QString &table : kDesignTables)
            m_seedRows.insert(table, m_host.rowsOf(table));
        m_env = std::make_unique<ClipboardEnvironment>();
        // The host's texts, as the message list and the boxes show them.
        m_previousTexts = installTextSource(&m_texts);
        m_fake = installModelHostServices(m_host.bridge.get());
        gbLogging = false;
        if (!load()) {
            m_reason = QStringLiteral("the demo design did not load");
            return false;
        }
        return true;
    }

    ~DemoRoundTrip()
    {
        if (m_env) {
            installModelHostServices(m_fake);
            installTextSource(m_previousTexts);
            m_env.reset();
        }
        m_host.destroy();
        gResetTableDescriptions();
    }

    ClipboardEnvironment &env() { return *m_env; }
    QString reason() const { return m_reason; }

    // What Save does with someone at the screen, each refusal and the
    // question of the design checks counted as the end of it: the field
    // limit, the layout, the flags made regular, the preparation, the
    // design checks (whose lines go to findings), the column check (whose
    // box the message service records) and the store.
    Saved save()
    {
        findings.clear();
        if (!gbFieldCountStored(glActiveFieldCount()))
            return Saved::TooManyFields;
        // Form commands that are due and cannot be read stop the Save before
        // anything is stored.
        if (!gCalculateAlignment())
            return Saved::NotStored;
        mNormalizeFieldFlags(m_env->node(QStringLiteral("g_0")));
        if (!gPrepareSave())
            return Saved::NotStored;
        if (!gbDesignFindings(m_env->node(QStringLiteral("g_0")), findings))
            return Saved::Questioned;
        if (!gbCheckFieldColumns())
            return Saved::BeyondColumns;
        if (!gbStoreDesignDefinitions()) {
            if (glKirvAbortTransaction() == 0)
                gRollBackStoredFlags();
            return Saved::NotStored;
        }
        gbDesignChanged = false;
        return Saved::Stored;
    }

    // The nodes of the tree, the form's included.
    qsizetype nodeCount() const { return m_env->tree().count(); }

    // Adds label fields as Insert field makes them, each named
    // "label.only" with the label "dmhdg.det" of 13 characters: first a
    // new group beside the details holding grouped of them, then under the
    // details as many as make total live fields. Gives the key of the new
    // group; empty when it could not be made.
    QString growDesign(qint32 total, qint32 grouped)
    {
        ClipboardEnvironment &env = *m_env;
        // Room enough that no insert hands out the last free slot.
        const size_t room = gaFields.size() + size_t(qMax(0, total - glActiveFieldCount())) + 10;
        while (gaFields.size() < room) {
            tField free;
            free.lFieldId = -1;
            gaFields.push_back(free);
        }
        const auto addLabels = [](TreeCommands &commands, qint32 count) {
            for (qint32 i = 0; i < count; ++i) {
                qint32 slot = -1;
                if (!commands.mInsertFieldNode(slot))
                    return false;
                tField &f = gaFields[size_t(slot)];
                f.sFieldName = QStringLiteral("label.only");
                f.sLabelCode = QStringLiteral("dmhdg.det");
                f.iLabelLengthSO = 13;
            }
            return true;
        };
        env.select(QStringLiteral("g_2"));
        qint32 group = -1;
        const Node *groupNode = env.commands.moInsertGroupNode(group);
        if (!groupNode)
            return QString();
        const QString key = groupNode->key();
        env.select(key);
        if (!addLabels(env.commands, grouped))
            return QString();
        env.commands.mSelectNode(env.node(QStringLiteral("g_2"))->lastChild());
        if (!addLabels(env.commands, total - glActiveFieldCount()))
            return QString();
        if (!gRebuildPointers())
            return QString();
        gbDesignChanged = true;
        return key;
    }

    // The design loaded again from the dictionary as a start-up loads it,
    // with the labels the start-up fetches and the tree filled afresh.
    // loadChanged tells whether the load itself changed the design (the
    // sync with the domains), so that Exit would ask to save it.
    bool load()
    {
        // Every box the load shows, in a message box or through the
        // message service (its status lines aside).
        const CountingPrompts prompts;
        const qsizetype messagesBefore = m_env->messages.records.size();
        m_env->tree().clear();
        gResetModelArrays();
        setDemoFormContext();
        const bool loaded = m_host.startUp();
        loadChanged = gbDesignChanged;
        gFetchFieldLabels(1, true);
        gFetchGroupLabels();
        m_env->commands.mFillTree();
        gbDesignChanged = loadChanged;
        loadBoxes = prompts.texts;
        for (qsizetype i = messagesBefore; i < m_env->messages.records.size(); ++i) {
            const RecordingMessageService::Record &r = m_env->messages.records.at(i);
            // A status line (kind 4) is no box.
            if (r.kind == 4)
                continue;
            loadBoxes << QStringLiteral("%1.%2 %3").arg(r.kind).arg(r.number).arg(r.p1);
        }
        return loaded;
    }

    // The demo design as start() left it: the seed's rows in the
    // dictionary, loaded again.
    bool restart() { return resetDictionary() && load(); }

    // The dictionary's design rows of the demo form as the seed has them.
    bool resetDictionary()
    {
        QSqlDatabase db = m_host.dictionary.dictionary().database();
        for (auto rows = m_seedRows.cbegin(); rows != m_seedRows.cend(); ++rows) {
            QSqlQuery clear(db);
            if (!clear.exec(QStringLiteral("DELETE FROM %1 WHERE cfrm = '%2'")
                                .arg(rows.key(), kDemoForm)))
                return false;
            if (!m_host.dictionary.insert(rows.key(), rows.value()))
                return false;
        }
        return true;
    }

    // The item copied from the node of key, read back.
    std::optional<CopiedItem> copiedItem(const QString &key)
    {
        if (!m_env->node(key))
            return std::nullopt;
        const QString copy = m_env->copy(key);
        return CopyReader(copy).definition();
    }

    bool loadChanged = false;
    // The boxes the last load showed.
    QStringList loadBoxes;
    // The lines of the design checks of the last Save that ran them.
    QList<tDesignFinding> findings;

private:
    DesignHostFixture m_host;
    HostTextSource m_texts;
    TextSource *m_previousTexts = nullptr;
    std::unique_ptr<ClipboardEnvironment> m_env;
    ModelHostServices *m_fake = nullptr;
    QHash<QString, QList<QVariantMap>> m_seedRows;
    QString m_reason;
};

} // namespace qme::test
