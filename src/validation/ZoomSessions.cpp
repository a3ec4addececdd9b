#include "validation/ZoomSessions.h"

#include "host/Catalogue.h"
#include "host/HostTexts.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/TextSource.h"
#include "model/TextValue.h"
#include "platform/SheetControls.h"
#include "validation/SheetCallbacks.h"

#include <QList>

#include <algorithm>

namespace qme {

namespace {

const QString kFieldName = QStringLiteral("txtFieldName");
const QString kLabelCode = QStringLiteral("txtLabelCode");
const QString kLengthSO = QStringLiteral("txtLabelLengthSO");
const QString kHeightSO = QStringLiteral("txtLabelHeightSO");
const QString kLengthMO = QStringLiteral("txtLabelLengthMO");
const QString kHeightMO = QStringLiteral("txtLabelHeightMO");
const QString kDescSO = QStringLiteral("lblLabelDescSOText");
const QString kDescMO = QStringLiteral("lblLabelDescMOText");
const QString kLinkLabelLength = QStringLiteral("chkLinkLabLenToDispLen");
const QString kGroupLabelCode = QStringLiteral("txtGroupLabelCode");
const QString kFrameDesc = QStringLiteral("lblGroupFrameDescText");
const QString kTabDesc = QStringLiteral("lblGroupTabDescText");
const QString kPictCode = QStringLiteral("txtLabelCodePict");
const QString kPictLength = QStringLiteral("txtLabelLenPict");
const QString kPictHeight = QStringLiteral("txtLabelHghtPict");
const QString kPictDesc = QStringLiteral("lblLabelDescTextPict");
const QString kDomainCode = QStringLiteral("txtDomainCode");
const QString kDomainPackage = QStringLiteral("txtDomainPackage");
const QString kLabelOnly = QStringLiteral("chkNoControl");
const QString kMessage = QStringLiteral("txtMessage");
const QString kParentTable = QStringLiteral("txtParentTable");
const QString kSearchDesc = QStringLiteral("txtSearchDesc");

// The focus check of a box after a zoom wrote it: the box's own check.
constexpr qint16 kOwnCheck = 2;
constexpr int kChecked = 1;
// The option of a record-length text; it does not matter for that kind.
constexpr qint16 kRecordLengthOption = 11;
const QString kAnyLanguage = QStringLiteral("0");

const QLatin1Char kDot('.');

// ---- The eight plain zooms: what happens after the session -----------------------------

// Whether a zoom runs at all.
enum class ZoomGuard {
    None,
    MainTable, // only while the session has a main table
    LabelOnly, // not for a label-only field
};

// What a refused session does.
enum class RefusedRule { FocusToBox, Nothing };

// What runs after the new text is written.
enum class ZoomCheck {
    None,
    Check,  // the box's focus check; a refusal puts the noted companions back
    Domain, // an unchanged domain is only written back; a new one is checked and applied
};

struct tPlainZoom
{
    const char *button;
    ZoomSession session;
    const QString &box;
    ZoomGuard guard;
    RefusedRule refused;
    // In a read-only sheet the session runs for looking only: nothing is
    // written and the focus stays on the button.
    bool lookOnlyWhenReadOnly;
    // The new text of the box; no choice was made when noChoice says so.
    QString (*newText)(const tZoomRecord &record);
    bool (*noChoice)(const tZoomRecord &record, const QString &newText);
    // Writes the companions of the box after the box took the new text;
    // null for a box without companions.
    void (*writeCompanions)(SheetControls &c, SheetCallbacks &sheet, const tZoomRecord &record);
    ZoomCheck check;
    // The companions noted before the session and put back when the check
    // refuses the box.
    QList<const QString *> restoredOnRefusal;
    // The focus goes to the box only while it is enabled.
    bool focusOnlyWhileEnabled;
};

// ---- New texts and no-choice rules ----

QString tableFieldText(const tZoomRecord &r)
{
    return r.tableFieldText();
}

QString labelCode(const tZoomRecord &r)
{
    return r.text("clab");
}

QString domainCode(const tZoomRecord &r)
{
    return r.text("cdom");
}

QString messageCode(const tZoomRecord &r)
{
    return r.text("cmes");
}

QString tableCode(const tZoomRecord &r)
{
    return r.text("cpac") + r.text("cmod") + r.text("flno");
}

bool isEmpty(const tZoomRecord &, const QString &text)
{
    return text.isEmpty();
}

// A table-field text without its field name.
bool endsInDot(const tZoomRecord &, const QString &text)
{
    return text.endsWith(kDot);
}

// A blank package and a blank code: nothing was chosen, so the domain the
// field has is not replaced by "no domain".
bool noDomain(const tZoomRecord &r, const QString &)
{
    return r.text("cpac").isEmpty() && r.text("cdom").isEmpty();
}

// A blank choice empties the parent table.
bool never(const tZoomRecord &, const QString &)
{
    return false;
}

// ---- Writes ----

// The name is checked when the box is left.
void writeFieldName(SheetControls &, SheetCallbacks &sheet, const tZoomRecord &)
{
    sheet.setFieldNameChecked(false);
}

void writeFieldLabel(SheetControls &c, SheetCallbacks &sheet, const tZoomRecord &r)
{
    c.setText(kLengthSO, r.number("leng"));
    c.setText(kLengthMO, c.value(kLinkLabelLength) == kChecked
                             ? QString::number(sheet.mCalculateFieldLength())
                             : c.text(kLengthSO));
    c.setText(kHeightSO, r.number("lhgt"));
    c.setText(kHeightMO, c.text(kHeightSO));
}

void writePictureLabel(SheetControls &c, SheetCallbacks &, const tZoomRecord &r)
{
    c.setText(kPictLength, r.number("leng"));
    c.setText(kPictHeight, r.number("lhgt"));
}

void writeDomainPackage(SheetControls &c, SheetCallbacks &, const tZoomRecord &r)
{
    c.setText(kDomainPackage, r.text("cpac"));
}

const QList<tPlainZoom> &plainZooms()
{
    static const QList<tPlainZoom> zooms = {
        {"cmdFieldNameZoom", ZoomSession::FieldName, kFieldName, ZoomGuard::MainTable,
         RefusedRule::FocusToBox, false, tableFieldText, endsInDot, writeFieldName, ZoomCheck::None,
         {}, false},
        {"cmdLabelsZoom", ZoomSession::FieldLabel, kLabelCode, ZoomGuard::None,
         RefusedRule::FocusToBox, true, labelCode, isEmpty, writeFieldLabel, ZoomCheck::Check,
         {&kLengthSO, &kLengthMO, &kHeightSO, &kHeightMO, &kDescSO, &kDescMO}, true},
        {"cmdGroupLabelsZoom", ZoomSession::GroupLabel, kGroupLabelCode, ZoomGuard::None,
         RefusedRule::FocusToBox, true, labelCode, isEmpty, nullptr, ZoomCheck::Check,
         {&kFrameDesc, &kTabDesc}, false},
        {"cmdLabelsZoomPict", ZoomSession::PictureLabel, kPictCode, ZoomGuard::None,
         RefusedRule::FocusToBox, true, labelCode, isEmpty, writePictureLabel, ZoomCheck::Check,
         {&kPictDesc}, false},
        {"cmdDomainZoom", ZoomSession::Domain, kDomainCode, ZoomGuard::LabelOnly,
         RefusedRule::FocusToBox, false, domainCode, noDomain, writeDomainPackage,
         ZoomCheck::Domain, {}, false},
        // The message check's answer is not used: a refused code is put
        // back by the check itself.
        {"cmdMessageZoom", ZoomSession::Message, kMessage, ZoomGuard::None,
         RefusedRule::FocusToBox, false, messageCode, isEmpty, nullptr, ZoomCheck::Check, {},
         false},
        // The group sheet checks the parent table before it is stored.
        {"cmdParentTableZoom", ZoomSession::ParentTable, kParentTable, ZoomGuard::None,
         RefusedRule::Nothing, true, tableCode, never, nullptr, ZoomCheck::None, {}, false},
        // The search field is checked when its box is left.
        {"cmdZoomSearchDesc", ZoomSession::SearchField, kSearchDesc, ZoomGuard::None,
         RefusedRule::Nothing, false, tableFieldText, endsInDot, nullptr, ZoomCheck::None,
         {}, false},
    };
    return zooms;
}

const tPlainZoom &plainZoom(const char *button)
{
    for (const tPlainZoom &zoom : plainZooms()) {
        if (qstrcmp(zoom.button, button) == 0)
            return zoom;
    }
    qFatal("no plain zoom for %s", button);
}

bool guardStops(const SheetControls &c, ZoomGuard guard)
{
    switch (guard) {
    case ZoomGuard::None:
        return false;
    case ZoomGuard::MainTable:
        return gsMainTable.isEmpty();
    case ZoomGuard::LabelOnly:
        return c.value(kLabelOnly) == kChecked;
    }
    return false;
}

// The domain zoom's check: a domain equal to the one the boxes held is
// written back as it was and not checked again; a new one is checked and,
// when accepted, applied to the sheet.
void checkDomain(SheetControls &c, SheetCallbacks &sheet, const QString &previousPackage,
                 const QString &previousCode)
{
    const QString previous = previousPackage + previousCode;
    if (c.text(kDomainPackage) + c.text(kDomainCode) == previous) {
        c.setText(kDomainPackage, previous.left(2));
        c.setText(kDomainCode, previous.mid(2));
        return;
    }
    if (sheet.mbValidate_OnLostFocus(kDomainCode, kOwnCheck, QString()))
        sheet.mSetDomainData();
}

// The common sequence of the plain zooms.
void runPlainZoom(SheetControls &c, SheetCallbacks &sheet, const tPlainZoom &zoom)
{
    if (guardStops(c, zoom.guard))
        return;

    const QString previousBox = c.text(zoom.box);
    const QString previousPackage = c.text(kDomainPackage);
    QList<QString> previousCompanions;
    for (const QString *companion : zoom.restoredOnRefusal)
        previousCompanions << c.text(*companion);

    const tZoomSessionRow &row = gZoomSessionRow(zoom.session);
    QString record;
    const bool ran = gbRunZoomSession(sheet, row, record);

    const bool lookOnly
        = zoom.lookOnlyWhenReadOnly && gbReadOnlyMode();
    if (!ran) {
        if (!lookOnly && zoom.refused == RefusedRule::FocusToBox)
            c.setFocus(zoom.box);
        return;
    }
    if (lookOnly)
        return;

    const tZoomRecord chosen(row, record);
    const QString text = zoom.newText(chosen);
    if (zoom.noChoice(chosen, text)) {
        // Nothing was written: the box and its companions keep their texts.
        c.setFocus(zoom.box);
        return;
    }
    c.setText(zoom.box, text);
    if (zoom.writeCompanions)
        zoom.writeCompanions(c, sheet, chosen);

    switch (zoom.check) {
    case ZoomCheck::None:
        break;
    case ZoomCheck::Check:
        if (!sheet.mbValidate_OnLostFocus(zoom.box, kOwnCheck, QString())) {
            // A refused pick is undone whole: the box too, where its check
            // left the code picked (the field's label code check keeps a
            // refused code as typed).
            if (c.text(zoom.box) == text)
                c.setText(zoom.box, previousBox);
            for (qsizetype i = 0; i < zoom.restoredOnRefusal.size(); ++i)
                c.setText(*zoom.restoredOnRefusal.at(i), previousCompanions.at(i));
        }
        break;
    case ZoomCheck::Domain:
        checkDomain(c, sheet, previousPackage, previousBox);
        break;
    }

    if (!zoom.focusOnlyWhileEnabled || c.enabled(zoom.box))
        c.setFocus(zoom.box);
}

} // namespace

// ---- The session table ----------------------------------------------------------------------

const QList<tZoomSessionRow> &gZoomSessionTable()
{
    static const QList<tZoomSessionRow> rows = {
        {ZoomSession::FieldName, "kxadv4529m000", "kxadv422", "kxadv422_2", true, "kxadv422_2", 0,
         {"cpac", "cmod", "flno", "fdnm"}, "kxadv422_2"},
        {ZoomSession::FieldLabel, "kxadv1140m000", "kxadv140", "kxadv140_2", false, nullptr, 100,
         {"clab", "leng", "lhgt"}, "kxadv140_2"},
        {ZoomSession::GroupLabel, "kxadv1140m000", "kxadv140", "kxadv140_2", false, "kxadv140_2", 0,
         {"clab"}, "kxadv140_2"},
        {ZoomSession::PictureLabel, "kxadv1140m000", "kxadv140", "kxadv140_2", false, "kxadv140_2",
         0, {"clab", "leng", "lhgt"}, "kxadv140_2"},
        {ZoomSession::Domain, "kxadv4500m000", "kxadv400", "kxadv400_2", false, "kxadv400_2", 0,
         {"cpac", "cdom"}, "kxadv400"},
        {ZoomSession::Message, "kxadv4551m000", "kxadv450", "kxadv450_2", false, "kxadv450_2", 0,
         {"cmes"}, "kxadv450_2"},
        {ZoomSession::ParentTable, "kxadv4520m000", "kxadv420", "kxadv420_1", false, "kxadv420", 0,
         {"cpac", "cmod", "flno"}, "kxadv420"},
        {ZoomSession::SearchField, "kxadv4522m000", "kxadv422", "searchdesc", false, "kxadv422_2", 0,
         {"cpac", "cmod", "flno", "fdnm"}, "kxadv422_2"},
        {ZoomSession::ZoomTargetSession, "kxadv2500m000", "kxadv200", "kxadv200_2", false,
         "kxadv200_2", 0, {"cpac", "cmod", "cses", "mpac", "mmod", "mfln"}, "kxadv200_2"},
        {ZoomSession::ZoomTargetMenu, "kxadv3560m000", "kxadv360", "kxadv360_2", false,
         "kxadv360_2", 0, {"cpac", "cmod", "cmen", "parm"}, "kxadv360_2"},
        {ZoomSession::ReturnField, "kxadv4522m000", "kxadv422", "kxadv422_2", false, "kxadv422_2", 0,
         {"cpac", "cmod", "flno", "fdnm"}, "kxadv422_2"},
    };
    return rows;
}

const tZoomSessionRow &gZoomSessionRow(ZoomSession zoom)
{
    const QList<tZoomSessionRow> &rows = gZoomSessionTable();
    const auto row = std::find_if(rows.cbegin(), rows.cend(),
                                  [zoom](const tZoomSessionRow &r) { return r.zoom == zoom; });
    if (row == rows.cend())
        qFatal("a zoom without a row in the session table");
    return *row;
}

QString gsZoomColumnList(const tZoomSessionRow &row)
{
    return row.columns.join(QStringLiteral(" ,"));
}

qint16 giZoomBufferLength(const tZoomSessionRow &row)
{
    if (!row.lengthSet)
        return row.fixedLength;
    const QString length = gsGetText(QString::fromLatin1(row.lengthSet), kTextRecordLength,
                                     kAnyLanguage, kRecordLengthOption);
    return qint16(std::clamp(gdValueOfText(length), 0.0, 32767.0));
}

QString tZoomRecord::text(const char *column) const
{
    qint32 next = 0;
    return gvGetFieldValue(QString::fromLatin1(m_row.readWith), QString::fromLatin1(column),
                           m_record, next)
        .toString()
        .trimmed();
}

QString tZoomRecord::number(const char *column) const
{
    return QString::number(qint64(gdValueOfText(text(column))));
}

QString tZoomRecord::tableFieldText() const
{
    return text("cpac") + text("cmod") + text("flno") + kDot + text("fdnm");
}

bool gbRunZoomSession(SheetCallbacks &sheet, const tZoomSessionRow &row, QString &sRecord)
{
    sRecord = QString(giZoomBufferLength(row), QLatin1Char(' '));
    QString startKey;
    sheet.mSetKeyInBuf(QString::fromLatin1(row.keySet), startKey, row.bZoomFieldName);
    return gbStartVemoSession(QString::fromLatin1(row.session), QString::fromLatin1(row.table),
                              startKey, sRecord, 0, gsZoomColumnList(row), true, QString());
}

void cmdFieldNameZoom_Click(SheetControls &controls, SheetCallbacks &sheet)
{
    runPlainZoom(controls, sheet, plainZoom("cmdFieldNameZoom"));
}

void cmdLabelsZoom_Click(SheetControls &controls, SheetCallbacks &sheet)
{
    runPlainZoom(controls, sheet, plainZoom("cmdLabelsZoom"));
}

void cmdGroupLabelsZoom_Click(SheetControls &controls, SheetCallbacks &sheet)
{
    runPlainZoom(controls, sheet, plainZoom("cmdGroupLabelsZoom"));
}

void cmdLabelsZoomPict_Click(SheetControls &controls, SheetCallbacks &sheet)
{
    runPlainZoom(controls, sheet, plainZoom("cmdLabelsZoomPict"));
}

void cmdDomainZoom_Click(SheetControls &controls, SheetCallbacks &sheet)
{
    runPlainZoom(controls, sheet, plainZoom("cmdDomainZoom"));
}

void cmdMessageZoom_Click(SheetControls &controls, SheetCallbacks &sheet)
{
    runPlainZoom(controls, sheet, plainZoom("cmdMessageZoom"));
}

void cmdParentTableZoom_Click(SheetControls &controls, SheetCallbacks &sheet)
{
    runPlainZoom(controls, sheet, plainZoom("cmdParentTableZoom"));
}

void cmdZoomSearchDesc_Click(SheetControls &controls, SheetCallbacks &sheet)
{
    runPlainZoom(controls, sheet, plainZoom("cmdZoomSearchDesc"));
}

} // namespace qme
