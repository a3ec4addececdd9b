// The export of a node as an item document: copy to the clipboard and the
// debug view with its stylesheet, and the clean-up of the debug files.

#include "clipboard/Export.h"

#include "clipboard/CopiedRecords.h"
#include "clipboard/ItemDocument.h"
#include "clipboard/globals.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/OwnFiles.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <array>
#include <vector>

namespace qme {

namespace {

// The number of debug files a run can write: the counter is 16-bit.
constexpr qint16 kLastDebugFile = 32767;

// Names no encoding, so an XML reader takes the text as UTF-8, which is what writeOwnFile writes.
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\"?>");
// A bare file name, used as the link in each debug file. The browser looks for it beside that
// file, so the stylesheet and the numbered files have to stay in the same folder, gsTempPath.
const QString kStylesheetName = QStringLiteral("qme.xsl");

// The items a walk has written, so that a link that leads back in a circle
// ends the walk instead of running it without end.
QSet<qint32> g_groupsWritten;
// Like the set of groups, this holds zero-based slots, not omods or group numbers.
// mbWriteNodeDocument empties both sets before a walk; a walk started without that would leave out
// the children the last one wrote.
QSet<qint32> g_fieldsWritten;

// The indent is the one in force at the moment of the call, so mSetIndent has to run before the
// line is built, not before it is appended.
QString line(const QString &text)
{
    const tXmlWriterState &w = xmlWriter();
    return w.msIndent + text + w.msCrLf;
}

void append(const QString &text)
{
    xmlWriter().msXmlDocument += text;
}

// Writes text to path, created or emptied; false when it cannot be.
bool writeOwnFile(const QString &path, const QString &text)
{
    QFile file;
    if (!gbOpenOwnFile(path, OwnFileWrite::Truncate, file))
        return false;
    const QByteArray bytes = text.toUtf8();
    // The count is compared in UTF-8 bytes, not characters: a text of 10 characters with one "é"
    // has to report 11.
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    // QFile buffers its output, so a full disk may show up only when close flushes it. The error
    // is therefore read after the close.
    return written && file.error() == QFile::NoError;
}

void showBox(const QString &text)
{
    prompts().messageBox(text, vbExclamation, QString());
}

// One row of the stylesheet's tables: its label and the elements it shows.
struct StylesheetRow
{
    // Goes into the stylesheet as Latin-1 and without escaping, so a label with "&" or "<" would
    // make the stylesheet malformed.
    const char *label;
    // One or two elements; an unused place is null.
    std::array<const char *, 2> elements;
};

// The rows appear on the page in this order. An element name has to match its entry in
// fieldElements letter for letter; a name that selects nothing gives an empty cell and no error.
const std::vector<StylesheetRow> &calculatedRows()
{
    static const std::vector<StylesheetRow> rows = {
        {"Field X position", {"ifieldxpos"}},
        {"Field Y position", {"ifieldypos"}},
        {"Label X Position", {"nlabelxpos"}},
        {"Field end position", {"nfieldendpos"}},
        {"Column Id", {"icolumnid"}},
    };
    return rows;
}

// Spellings such as "ifieldlenght" are the element names the writer uses, so correcting one here
// alone would empty its cell. The domain row shows two elements in one cell with nothing between
// them: package "ab" and code "cd" read as "abcd".
const std::vector<StylesheetRow> &otherFieldRows()
{
    static const std::vector<StylesheetRow> rows = {
        {"Omod Number", {"nomod"}},
        {"Fieldname", {"sfieldname"}},
        {"Element", {"ielement"}},
        {"Group", {"grpi"}},
        {"Parent Field", {"lparentfield"}},
        {"Child Field", {"lchildfield"}},
        {"Next Field", {"lnextfield"}},
        {"Domain (cpac cdom)", {"sdomainpackage", "sdomaincode"}},
        {"Field Type", {"lfieldtype"}},
        {"Is TableField", {"bistablefield"}},
        {"Is Multicurrency", {"bmulticurrency"}},
        {"Labelcode", {"slabelcode"}},
        {"Label desc. SO", {"slabeldescso"}},
        {"Label desc. MO", {"slabeldescmo"}},
        {"Label Position", {"llabelposition"}},
        {"Label Length SO", {"ilabellengthso"}},
        {"Label Length MO", {"ilabellengthmo"}},
        {"Label Height SO", {"ilabelheightso"}},
        {"Label Height MO", {"ilabelheightmo"}},
        {"Display Format", {"sdisplayformat"}},
        {"Link Display Format to Domain", {"blinkdisplformattodomain"}},
        {"Max Input Length", {"imaxinplen"}},
        {"Link Max Input Length to Domain", {"blinkmaxinplentodomain"}},
        {"Max Display Length", {"imaxdisplen"}},
        {"Link Max Display Length to Domain", {"blinkmaxdisplentodomain"}},
        {"Field Length", {"ifieldlenght"}},
        {"Field Height", {"ifieldheight"}},
        {"Data Alignment", {"idataali"}},
        {"Start Position of String", {"istartposofstring"}},
        {"Has Initial Value", {"bdefault"}},
        {"Default Value (Form)", {"sdefaultvalue"}},
        {"Table Default", {"stabledefault"}},
        {"Table Field mandatory", {"btablemandatory"}},
        {"Is Mandatory Input", {"bmandatoryinput"}},
        {"Message Code", {"smessage"}},
        {"Echo Field", {"bechofield"}},
        {"Language/Gen.Unit Expression", {"slanguageunitexpression"}},
        {"Type of Zoom", {"nzoomfield"}},
        {"Table Field is Checked", {"btablefieldchecked"}},
        {"Reference Field", {"btableref"}},
        {"Field Synchronized (Page mode)", {"bsyncfield"}},
        {"Input/Reference Expression", {"sinprefexpr"}},
        {"Child field(s) behind", {"bimmediatebehind"}},
        {"Field in SO", {"bfieldinsingleocc"}},
        {"Field in MO", {"bfieldinmultiocc"}},
        {"Field in Grid", {"bingrid"}},
        {"Occ independent Viewfield", {"boccindependentviewfield"}},
        {"Dependent", {"bdependent"}},
        {"Is View Field", {"bisviewfield"}},
        {"Docu Available", {"bdocuavailable"}},
        {"Checked for docu", {"bdocuchecked"}},
        {"Yes Value", {"iyesvalue"}},
        {"Linked to constant", {"ilinkedconst"}},
        {"Search with description field", {"ssearchfield"}},
        {"Icon Name", {"siconname"}},
        {"Zoom index", {"izoomindex"}},
        {"Control type", {"lcontrol"}},
        {"Auto enable child fields", {"bautoenable"}},
    };
    return rows;
}

// The names follow groupElements. "grpi" and "slabelcode" also occur among the field rows without
// a clash, because each table is filled inside the template of its own property block.
const std::vector<StylesheetRow> &groupRows()
{
    static const std::vector<StylesheetRow> rows = {
        {"Group number", {"grpi"}},
        {"Parent group", {"lparentgroup"}},
        {"Previous group", {"lpreviousgroup"}},
        {"Next group", {"lnextgroup"}},
        {"Child group", {"lchildgroup"}},
        {"First field in group", {"lfirstfield"}},
        {"Alignment group", {"lalignmentgroupid"}},
        {"Virtual group", {"bvirtualgroup"}},
        {"Subgroups beside each other", {"igroupwidth"}},
        {"Beside other group", {"bplacebeside"}},
        {"Labelcode", {"slabelcode"}},
        {"Show groupbox", {"bshowgroupbox"}},
        {"Group in single occ", {"bgroupinsingleocc"}},
        {"Group in multi occ", {"bgroupinmultiocc"}},
        {"Checkboxes only", {"bcheckboxesonly"}},
        {"Subgroups on new page Details", {"bnewpage"}},
        {"Subgroups on new page Overview", {"bnewpagemo"}},
        {"First checkbox on groupbox", {"bcheckongroupbox"}},
        {"Repeating group", {"brepeatinggroup"}},
    };
    return rows;
}

QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// Adds three lines for a row, whether it shows one element or two, so a new row lengthens the
// stylesheet by three.
void addRows(QStringList &lines, const std::vector<StylesheetRow> &rows)
{
    for (const StylesheetRow &row : rows) {
        QString values;
        for (const char *element : row.elements) {
            if (!element)
                continue;
            values += QStringLiteral("<xsl:value-of select=\"%1\"/>").arg(QLatin1String(element));
        }
        lines << blanks(11) + QStringLiteral("<tr>");
        lines << blanks(15) + QStringLiteral("<td width=\"70%\" align=\"left\"><b>")
                + QLatin1String(row.label)
                + QStringLiteral("</b></td><td width=\"30%\" align=\"left\">") + values
                + QStringLiteral("</td>");
        lines << blanks(11) + QStringLiteral("</tr>");
    }
}

QString applyTemplates(const QString &select)
{
    return QStringLiteral("<xsl:apply-templates select=\"%1\"/>").arg(select);
}

QString templateStart(const QString &match)
{
    return QStringLiteral("<xsl:template match=\"%1\">").arg(match);
}

const QString kTableStart = QStringLiteral("<table border=\"0\" width=\"100%\">");
const QString kTemplateEnd = QStringLiteral("</xsl:template>");

} // namespace

// Builds the page from the top down: the root template calls the body, the body the definition,
// and that the item and its property block. The fixed parts make 46 lines and the 82 table rows 3
// lines each, 46 + 246 = 292, the count the header states; a new row changes it.
QStringList gDebugStylesheetLines()
{
    QStringList lines;
    const auto add = [&lines](int indent, const QString &text) { lines << blanks(indent) + text; };
    add(0, QStringLiteral("<?xml version=\"1.0\" ?>"));
    // This is the namespace of the XSL working draft, not that of the finished XSLT. The reference
    // mInsertStylesheetRef writes uses the draft's spelling as well, "xml:stylesheet" with a
    // colon, so the two belong together.
    add(0, QStringLiteral("<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\">"));
    add(3, templateStart(QStringLiteral("/")));
    add(7, QStringLiteral("<html>"));
    add(11, QStringLiteral("<head>"));
    add(15, QStringLiteral("<title>QME Debug Info</title>"));
    add(11, QStringLiteral("</head>"));
    add(11, QStringLiteral("<script language=\"JavaScript\">"));
    add(15, QStringLiteral("function StripExplorer()"));
    add(15, QStringLiteral("{"));
    add(19, QStringLiteral("//self.resizeTo(400, 700);"));
    add(15, QStringLiteral("}"));
    add(11, QStringLiteral("</script>"));
    add(11, QStringLiteral("<body onload=\"StripExplorer()\">"));
    add(15, applyTemplates(QStringLiteral("//body")));
    add(19, QStringLiteral("</body>"));
    add(7, QStringLiteral("</html>"));
    add(3, kTemplateEnd);
    add(3, templateStart(QStringLiteral("body")));
    add(7, applyTemplates(QStringLiteral("//definition")));
    add(3, kTemplateEnd);
    add(3, templateStart(QStringLiteral("definition")));
    // Both kinds of item are asked for, though a debug document holds a single item without its
    // children. One of the two selections finds nothing and adds nothing to the page.
    add(7, applyTemplates(QStringLiteral("//field")));
    add(7, applyTemplates(QStringLiteral("//group")));
    add(3, kTemplateEnd);
    // The match comes from the constant with which the writer opens the tag, while the selections
    // "//field" and "//group" above are spelled out. A change of the constant has to be made there
    // too.
    add(3, templateStart(kFieldItem));
    add(7, QStringLiteral("<h2>Field Information</h2>"));
    add(7, applyTemplates(QStringLiteral("//fieldprops")));
    add(3, kTemplateEnd);
    add(3, templateStart(kGroupItem));
    add(7, QStringLiteral("<h2>Group Information</h2>"));
    add(7, applyTemplates(QStringLiteral("//groupprops")));
    add(3, kTemplateEnd);
    add(3, templateStart(QStringLiteral("fieldprops")));
    add(7, QStringLiteral("<h3>Calculated properties</h3>"));
    add(7, kTableStart);
    addRows(lines, calculatedRows());
    add(7, QStringLiteral("</table>"));
    add(7, QStringLiteral("<h3>Other properties</h3>"));
    add(7, kTableStart);
    addRows(lines, otherFieldRows());
    add(7, QStringLiteral("</table>"));
    add(3, kTemplateEnd);
    add(3, templateStart(QStringLiteral("groupprops")));
    add(7, kTableStart);
    addRows(lines, groupRows());
    add(7, QStringLiteral("</table>"));
    add(3, kTemplateEnd);
    add(0, QStringLiteral("</xsl:stylesheet>"));
    return lines;
}

// Once a write was tried, later calls return true even if it failed, so the user sees the box for
// the stylesheet once and not at every debug view. gDeleteDebugFiles lowers the flag, after which
// the next call writes the file again.
bool mWriteDebugStylesheet()
{
    if (gbStylesheetWritten)
        return true;
    // The raised flag also tells gDeleteDebugFiles that there is something to clear. Raised before
    // the write, it gets the numbered debug files deleted even when the stylesheet itself could
    // not be written.
    gbStylesheetWritten = true;
    const QString path = gsTempPath + QLatin1Char('/') + kStylesheetName;
    return writeOwnFile(path, gDebugStylesheetLines().join(QStringLiteral("\r\n"))
                                  + QStringLiteral("\r\n"));
}

// Works on the finished text of the debug form; the clipboard form does not pass through here.
// Whatever stands between the declaration and "<body>" is dropped, which is the one line end put
// there by mbWriteNodeDocument, and the reference brings a line end for each side.
void mInsertStylesheetRef()
{
    QString &document = xmlWriter().msXmlDocument;
    const QString reference = QStringLiteral("\r\n<?xml:stylesheet type=\"text/xsl\" href=\"")
        + kStylesheetName + QStringLiteral("\"?>\r\n");
    const qsizetype declarationEnd = document.indexOf(QStringLiteral("?>"));
    const qsizetype body = document.indexOf(QStringLiteral("<body>"));
    // The 2 is the length of "?>". Without a declaration, or with a body that does not follow it,
    // the document is left as it is.
    if (declarationEnd < 0 || body < 0 || body < declarationEnd + 2)
        return;
    document = document.left(declarationEnd + 2) + reference + document.mid(body);
}

// For n = 7 the name is "qme7.xml". The pattern in gDeleteDebugFiles has to accept every name made
// here, or the file stays behind in the temporary folder.
QString gsDebugFilePath(qint32 n)
{
    return gsTempPath + QStringLiteral("/qme") + QString::number(n) + QStringLiteral(".xml");
}

// Writes the property block first and then, for the clipboard, the children inside the same item,
// calling itself for child groups. The links in the properties take their document numbers before
// the items they point to are written, so numbers follow the order in which they are first met. A
// slot that holds no group adds nothing.
void mWriteGroupXml(qint32 lGroupIndex, bool bToClipboard)
{
    const qint32 g = lGroupIndex;
    if (!gbIsGroupElement(g))
        return;
    // Marked before its children are visited, so that a child link leading back to this group
    // finds it already written and ends the loop.
    g_groupsWritten.insert(g);
    mSetIndent(true);
    append(line(msOpenTag(kGroupItem)));
    mSetIndent(true);
    append(line(msOpenTag(QStringLiteral("groupprops"))));
    append(mvGetGroupProps(g, bToClipboard));
    append(line(msCloseTag(QStringLiteral("groupprops"))));
    mSetIndent(false);
    if (bToClipboard) {
        // The group's number was given as its properties were written.
        gRecordWrittenGroup(g, mlMapGroup(gaGroups[size_t(g)].Grpi));
        // Child groups win over fields: when a group has a child group, its lFirstField is not
        // followed.
        if (gaGroups[size_t(g)].lChildGroup != 0) {
            qint32 n = gaGroups[size_t(g)].lChildGroup;
            // Group links hold numbers that count from 1, while slots count from 0: group 5 stands
            // in gaGroups[4]. A link of 0, one to a slot without a group or one to a group already
            // written ends the chain.
            while (n > 0 && gbIsGroupElement(n - 1) && !g_groupsWritten.contains(n - 1)) {
                mWriteGroupXml(n - 1, bToClipboard);
                n = gaGroups[size_t(n - 1)].lNextGroup;
            }
        } else {
            // Fields are linked by omod, not by slot, so every step of the chain has to look up
            // its slot first.
            qint32 m = gaGroups[size_t(g)].lFirstField;
            while (m > 0) {
                const qint32 f = gvFieldIndexByOmod(m);
                if (!gbIsFieldSlot(f) || g_fieldsWritten.contains(f))
                    break;
                mWriteFieldXml(f, bToClipboard);
                m = gaFields[size_t(f)].lNextField;
            }
        }
    }
    // Each child lowers the indent as often as it raised it, so the level here is again that of
    // the opening tag.
    append(line(msCloseTag(kGroupItem)));
    mSetIndent(false);
}

// Goes down to the child fields only. The next field at the same level is followed by the caller's
// loop, so the depth of the calls grows with the nesting and not with the number of fields in a
// row. For the same reason a copied field does not bring its neighbours along.
void mWriteFieldXml(qint32 lFieldIndex, bool bToClipboard)
{
    const qint32 f = lFieldIndex;
    if (!gbIsFieldSlot(f))
        return;
    g_fieldsWritten.insert(f);
    mSetIndent(true);
    append(line(msOpenTag(kFieldItem)));
    mSetIndent(true);
    append(line(msOpenTag(QStringLiteral("fieldprops"))));
    append(mvGetFieldProps(f, bToClipboard));
    append(line(msCloseTag(QStringLiteral("fieldprops"))));
    mSetIndent(false);
    if (bToClipboard) {
        // The field's omod was given as its properties were written.
        gRecordWrittenField(f, mlMapOmod(gaFields[size_t(f)].nOmod));
        // The first child comes from this field, the others from the lNextField of the child just
        // written. The loop ends at 0, at an omod without a field slot and at a field written
        // before.
        qint32 m = gaFields[size_t(f)].lChildField;
        while (m > 0) {
            const qint32 child = gvFieldIndexByOmod(m);
            if (!gbIsFieldSlot(child) || g_fieldsWritten.contains(child))
                break;
            mWriteFieldXml(child, bToClipboard);
            m = gaFields[size_t(child)].lNextField;
        }
    }
    append(line(msCloseTag(kFieldItem)));
    mSetIndent(false);
}

namespace {

// Writes the document of the node's group or field into the writer's
// document, in the clipboard form (with the whole subtree and the document
// id) or the debug form. False, with nothing written, when the links could
// not be rebuilt first: the form commands that were due could not be read
// (the load has said why).
bool mbWriteNodeDocument(Node *oNode, bool bToClipboard)
{
    tXmlWriterState &w = xmlWriter();
    // The writer's state outlives a document, so maps and counters start afresh here. Otherwise a
    // second copy would go on counting: its first field would get, say, 40 instead of 10, and its
    // first group 4 instead of 1.
    w.maGroupNumberMap.clear();
    w.maOmodMap.clear();
    w.mlGroupNumberMapCount = 0;
    w.mlOmodMapCount = 0;
    w.msCrLf = QStringLiteral("\r\n");
    w.msTab = QStringLiteral("\t");
    w.mlIndentLevel = 0;
    w.msIndent.clear();
    g_groupsWritten.clear();
    g_fieldsWritten.clear();
    if (bToClipboard)
        gBeginWrittenRecords();

    // The links the copy writes are rebuilt first.
    if (!gRebuildPointers())
        return false;

    const QString key = oNode->key();
    const qint32 index = glKeyIndex(key);
    const bool field = gbIsFieldKey(key);
    // mvGetGroupProps writes the outward links of this one group as 0. No slot has the index -1,
    // so with a field as the top item no group is treated that way.
    w.mlTopGroupIndex = field ? -1 : index;

    // Assigned, not appended: this is where the text of the previous document goes. A failed
    // rebuild returns before it, so the old text is then still in the writer.
    w.msXmlDocument = line(msOpenTag(QStringLiteral("body")));
    mSetIndent(true);
    append(msGetHeaderXml());
    append(line(msOpenTag(QStringLiteral("definition"))));
    if (field)
        mWriteFieldXml(index, bToClipboard);
    else
        mWriteGroupXml(index, bToClipboard);
    append(line(msCloseTag(QStringLiteral("definition"))));
    mSetIndent(false);
    // Ends without a line end. The debug file gets one when it is written; the clipboard text ends
    // with the closing tag.
    append(w.msIndent + msCloseTag(QStringLiteral("body")));
    w.msXmlDocument.prepend(kDeclaration + w.msCrLf);
    if (bToClipboard) {
        // The number needs the complete definition, and gEndWrittenRecords is handed the text as
        // it will stand on the clipboard, so the id has to be set first. The debug form keeps the
        // 0 from the header.
        mSetDocumentId();
        gEndWrittenRecords(w.msXmlDocument);
    }
    return true;
}

} // namespace

// Both forms share the walk and part ways afterwards. The result tells of the clipboard or the
// numbered file; a stylesheet that could not be written shows its box but does not make the export
// fail.
bool gExportNodeToXml(Node *oNode, bool bToClipboard)
{
    if (!oNode)
        return false;
    // Tested before any work, because raising the 16-bit counter past 32767 below would give a
    // negative file number.
    if (!bToClipboard && giDebugXmlCount >= kLastDebugFile)
        return false;

    // From here on every way out has to lower the pointer again, the early return included.
    busyPointer().setBusy(true);
    if (!mbWriteNodeDocument(oNode, bToClipboard)) {
        busyPointer().setBusy(false);
        return false;
    }

    tXmlWriterState &w = xmlWriter();
    bool done = false;
    if (bToClipboard) {
        // The platform reads the clipboard back: a text another program
        // holds on to, or one the clipboard refused, is not there.
        done = gbPutDocumentOnClipboard(w.msXmlDocument);
    } else {
        if (!mWriteDebugStylesheet())
            showBox(kDebugFileFailedText + gsTempPath + QLatin1Char('/') + kStylesheetName);
        mInsertStylesheetRef();
        // Raised before the write and not taken back, so after a failure the next debug view tries
        // a new name.
        ++giDebugXmlCount;
        const QString path = gsDebugFilePath(giDebugXmlCount);
        done = writeOwnFile(path, w.msXmlDocument + QStringLiteral("\r\n"));
        if (!done)
            showBox(kDebugFileFailedText + path);
    }
    busyPointer().setBusy(false);
    return done;
}

bool gbPutDocumentOnClipboard(const QString &document)
{
    // The platform reads the clipboard back: a text another program
    // holds on to, or one the clipboard refused, is not there.
    if (clipboard().setText(document)) {
        // Done only once the clipboard is known to hold the text, so a refused copy does not have
        // its records kept as those of a document to paste.
        gKeepRecordsOf(document);
        return true;
    }
    showBox(kCopyFailedText);
    return false;
}

// Unlike gExportNodeToXml it leaves the busy pointer alone and keeps no records. Those are kept
// when the caller passes the text to gbPutDocumentOnClipboard.
bool gbCopyDocument(Node *oNode, QString &document)
{
    if (!oNode || !mbWriteNodeDocument(oNode, true))
        return false;
    document = xmlWriter().msXmlDocument;
    return true;
}

void gDeleteDebugFiles()
{
    // A run that showed no debug view deletes nothing, not even files of that name left in the
    // folder by an earlier run.
    if (!gbStylesheetWritten)
        return;
    const QString stylesheet = gsTempPath + QLatin1Char('/') + kStylesheetName;
    if (files().exists(stylesheet))
        files().remove(stylesheet);
    // The folder filter "qme*.xml" is wider than the names of the debug files. The pattern narrows
    // it to digits: "qme12.xml" is deleted, "qmeform.xml" stays.
    static const QRegularExpression debugFile(QStringLiteral("^qme[0-9]+\\.xml$"));
    const QDir folder(gsTempPath);
    const QStringList names = folder.entryList({QStringLiteral("qme*.xml")}, QDir::Files);
    for (const QString &name : names) {
        if (debugFile.match(name).hasMatch())
            files().remove(folder.filePath(name));
    }
    // giDebugXmlCount is not reset here. A debug view after this writes the stylesheet again but
    // goes on with the next number.
    gbStylesheetWritten = false;
}

} // namespace qme
