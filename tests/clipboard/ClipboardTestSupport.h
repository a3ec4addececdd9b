#pragma once

// The clipboard library over a design made by the design builder, without a
// window: the tree commands' environment with the library installed as the
// clipboard's seam, the main window's paste entries handed to the real tree
// commands, helpers for documents, a small design to copy from and paste
// into, and the model's state as text to compare before and after a paste.
//
// Header only, for the test executables of this folder and the paste's
// fuzz target.

#include "TreeTestSupport.h"
#include "clipboard/ClipboardXml.h"
#include "clipboard/Export.h"
#include "clipboard/ItemDocument.h"
#include "clipboard/Paste.h"
#include "clipboard/globals.h"
#include "model/Links.h"
#include "model/TextSource.h"
#include "validation/BoxInput.h"
#include "validation/SheetChoices.h"

#include <QFile>
#include <QStringList>
#include <QTest>

namespace qme::test {

// Texts without a host: each text is its code, after which the message
// service lists the parameters.
class CodeTexts : public TextSource
{
public:
    QString getText(const QString &code, qint16, QString &, qint16) override { return code; }
    QString getLabel(const QString &code, qint16) override { return code; }
};

class ClipboardEnvironment : public TreeCommandsEnvironment
{
public:
    ClipboardEnvironment()
        : m_previous(installClipboardXmlServices(&xml)), m_previousTexts(installTextSource(&texts))
    {
        main.onPasteGroups = [this](qint32 index) { commands.mPasteGroups(index); };
        main.onPasteFields = [this](qint32 index, bool oneLevelDeep) {
            commands.mPasteFields(index, oneLevelDeep);
        };
        gFormContext.sVrcVersion = QStringLiteral("D01");
        gFormContext.sVrcRelease = QStringLiteral("00");
        gbStylesheetWritten = false;
        giDebugXmlCount = 0;
        // A clipboard of its own: no answer of another test's clipboard.
        pasteState() = tPasteState();
        // The lists of the property sheet hold the seed's entries, so that
        // a pasted value is checked against them.
        gaZoomTypes = {tEnumEntry(), {"none", "No zoom", 1}, {"session", "Session", 2},
                       {"menu", "Menu", 3}};
        gaLabelPositions = {tEnumEntry(), {"left", "Left of the field", 1},
                            {"above", "Above the field", 2}, {"right", "Right of the field", 3}};
        gaDataAlignments = {{"none", "None", 1}, {"left", "Left", 2}, {"right", "Right", 3}};
        gaFieldTypes = {tEnumEntry(),
                        {"input", "Input", 1},
                        {"display", "Display", 2},
                        tEnumEntry(),
                        {"display.alone", "Display only", 4},
                        {"workflow.status", "Workflow status", 5}};
        gaUnlistedFieldTypes = {{"input.alone", "Input only", 3}};
        // The versions of the demo's session, which decide what the rows of
        // a pasted field hold.
        glBackendGeneration = 5;
        glFormVersion = 13;
    }
    ~ClipboardEnvironment()
    {
        glBackendGeneration = m_generation;
        glFormVersion = m_formVersion;
        gaUnlistedFieldTypes.clear();
        installTextSource(m_previousTexts);
        installClipboardXmlServices(m_previous);
        gbStylesheetWritten = false;
        giDebugXmlCount = 0;
    }

    // Exports the node of key to the clipboard and gives the text.
    QString copy(const QString &key)
    {
        gExportNodeToXml(node(key), true);
        return platform.clipboard.content;
    }
    // Selects key and pastes the clipboard there.
    void pasteAt(const QString &key, qint16 oneLevelDeep = 0)
    {
        select(key);
        gPasteFromClipboard(node(key), oneLevelDeep);
    }

    ClipboardXml xml;
    CodeTexts texts;

private:
    ClipboardXmlServices *m_previous;
    TextSource *m_previousTexts;
    qint32 m_generation = glBackendGeneration;
    qint32 m_formVersion = glFormVersion;
};

// The check value written as the writer writes numbers.
inline QString numberText(qint64 v)
{
    return (v >= 0 ? QStringLiteral(" ") : QString()) + QString::number(v);
}

// The document with its "qme_id" set to the check value of its text.
inline QString withCheckValue(QString document)
{
    const qsizetype open = document.indexOf(QStringLiteral("<qme_id>"));
    const qsizetype close = document.indexOf(QStringLiteral("</qme_id>"));
    if (open < 0 || close < open)
        return document;
    const qsizetype from = open + 8;
    document.replace(from, close - from, numberText(glCheckValue(document)));
    return document;
}

// The lines of a document without their line ends.
inline QStringList documentLines(const QString &document)
{
    return document.split(QStringLiteral("\r\n"));
}

// The value of every element name in the document, in order.
inline QStringList elementValues(const QString &document, const QString &name)
{
    QStringList values;
    qint32 at = 1;
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    while ((at = glFind(document, open, at)) != 0) {
        values << msGetElementValue(at, name, document);
        ++at;
    }
    return values;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers every box with OK and counts them by text.
class CountingPrompts : public Prompts
{
public:
    CountingPrompts()
    {
        PlatformServices services = installedPlatform();
        m_previous = services.prompts;
        services.prompts = this;
        installPlatform(services);
    }
    ~CountingPrompts() override
    {
        PlatformServices services = installedPlatform();
        services.prompts = m_previous;
        installPlatform(services);
    }
    int messageBox(const QString &text, int, const QString &) override
    {
        texts << text;
        return vbOK;
    }
    QString inputBox(const QString &, const QString &, const QString &) override
    {
        return QString();
    }
    QStringList texts;

private:
    Prompts *m_previous = nullptr;
};

// The form g_0 holds g_1 (label "dmgrp") with f_1 "dm.top" (omod 10,
// label "dmlab", texts, documentation found) and its children f_2 "dm.kid"
// (20, itself holding f_3 "dm.grand", 30) and f_4 "dm.kid2" (40), and g_2
// holding f_5 (50). fieldSlots gives the slots after slot 0.
inline void buildSmallDesign(NodeTree &tree, qint32 fieldSlots = 50)
{
    DesignBuilder b(tree, 20, fieldSlots);
    Node *g1 = b.group(b.form(), 1);
    gaGroups[1].sLabelCode = QStringLiteral("dmgrp");
    Node *top = b.field(g1, 1, 10, 5, QStringLiteral("dm.top"));
    tField &f = gaFields[1];
    f.sLabelCode = QStringLiteral("dmlab");
    f.sLabelDescSO = QStringLiteral("Top & <so>");
    f.sLabelDescMO = QStringLiteral("Top mo");
    f.bDocuAvailable = true;
    f.bDocuChecked = true;
    f.bFieldInSingleOcc = true;
    f.bFieldInMultiOcc = false;
    Node *kid = b.field(top, 2, 20, 5, QStringLiteral("dm.kid"));
    b.field(kid, 3, 30, 5, QStringLiteral("dm.grand"));
    b.field(top, 4, 40, 5, QStringLiteral("dm.kid2"));
    Node *g2 = b.group(b.form(), 2);
    b.field(g2, 5, 50, 5, QStringLiteral("dm.other"));
    QVERIFY(gRebuildPointers());
}

// Every live record and the omod list as text, to compare before and
// after a paste.
inline QStringList modelState()
{
    QStringList state;
    state << QStringLiteral("fields %1 of %2 groups %3")
                 .arg(giNrOfFields)
                 .arg(gaFields.size())
                 .arg(gaGroups.size());
    for (size_t i = 1; i < gaFields.size(); ++i) {
        const tField &f = gaFields[i];
        QString line = QStringLiteral("f%1 %2").arg(i).arg(f.lFieldId);
        if (f.lFieldId != -1) {
            for (const tFieldElement &e : fieldElements())
                line += QLatin1Char('|') + gvFieldValue(f, e.member).toString();
        }
        state << line;
    }
    for (size_t i = 0; i < gaGroups.size(); ++i) {
        const tGroup &g = gaGroups[i];
        QString line = QStringLiteral("g%1").arg(i);
        for (const tGroupElement &e : groupElements())
            line += QLatin1Char('|') + gvGroupValue(g, e.member).toString();
        state << line + QStringLiteral("|%1|%2").arg(g.sNodeKey).arg(g.bChanged);
    }
    for (size_t i = 1; i < gaOmodList.size(); ++i)
        state << QStringLiteral("o %1 %2").arg(gaOmodList[i].nOmod).arg(gaOmodList[i].lFieldIndex);
    return state;
}

// Calls visit(field, slot, position, element, box, value) for every value
// that the clipboard form carries of every live field record (field true)
// and group record, with the element's position in its table and the box
// of the property sheet it is typed into (null for none).
template <typename Visit>
void visitLiveValues(Visit visit)
{
    for (size_t i = 1; i < gaFields.size() && i <= size_t(giNrOfFields); ++i) {
        const tField &f = gaFields[i];
        if (f.lFieldId <= 0)
            continue;
        for (int e = 0; e < kClipboardFieldElements; ++e) {
            const tFieldElement &element = fieldElements()[size_t(e)];
            visit(true, i, size_t(e), element.name, element.box, gvFieldValue(f, element.member));
        }
    }
    for (size_t i = 1; i < gaGroups.size(); ++i) {
        const tGroup &g = gaGroups[i];
        if (g.Grpi == -1)
            continue;
        for (size_t e = 0; e < groupElements().size(); ++e) {
            const tGroupElement &element = groupElements()[e];
            visit(false, i, e, element.name, element.box, gvGroupValue(g, element.member));
        }
    }
}

// A value of a record as "f<slot> <element> <value>" or "g<index> ...".
inline QString recordValue(bool field, size_t slot, const char *element, const QVariant &value)
{
    return QStringLiteral("%1%2 %3 %4")
        .arg(QLatin1Char(field ? 'f' : 'g'))
        .arg(slot)
        .arg(QLatin1String(element))
        .arg(value.toString().left(40));
}

// Every value of a live record that its host column cannot hold, as
// recordValue gives it: a text longer than the column (trailing blanks left
// out), a number it cannot write.
inline QStringList valuesBeyondColumns()
{
    QStringList beyond;
    const auto fits = [](const QVariant &value, qint32 width) {
        if (width <= 0)
            return true;
        if (value.typeId() == QMetaType::QString) {
            QString text = value.toString();
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            return text.size() <= width;
        }
        if (value.typeId() == QMetaType::Bool)
            return true;
        const qint64 v = value.toLongLong();
        const QString digits = QString::number(v < 0 ? -v : v);
        return digits.size() + (v < 0 ? 1 : 0) <= width;
    };
    std::vector<qint32> fieldWidths;
    for (const tFieldElement &element : fieldElements())
        fieldWidths.push_back(glFieldElementWidth(QString::fromLatin1(element.name)));
    std::vector<qint32> groupWidths;
    for (const tGroupElement &element : groupElements())
        groupWidths.push_back(glGroupElementWidth(QString::fromLatin1(element.name)));
    visitLiveValues([&](bool field, size_t slot, size_t position, const char *element, const char *,
                        const QVariant &value) {
        if (!fits(value, (field ? fieldWidths : groupWidths)[position]))
            beyond << recordValue(field, slot, element, value);
    });
    return beyond;
}

// Whether a box's text refuses a paste: the refusal of a text that is no
// copy (with its reason or without), of a copy with a value the property
// sheet does not let in, of one that needs more free field slots than
// there are, of one with a field the next load removes, of one after which
// the design holds more fields than a Save stores, and of one after which
// the design checks of a Save find something new.
inline bool isPasteRefusal(const QString &text)
{
    const auto start = [](const QString &pattern) {
        return pattern.left(pattern.indexOf(QLatin1Char('%')));
    };
    return text == kPasteRefusedText || text.startsWith(start(kPasteValueRefusedText))
        || text.startsWith(start(kPasteNoRoomText))
        || text.startsWith(start(kPasteNotADocumentText))
        || text.startsWith(start(kPasteRemovedByLoadText))
        || text.startsWith(start(kPasteTooManyFieldsText))
        || text.startsWith(start(kPasteDesignCheckText));
}

// Every value of a live record that no design of this editor could hold,
// as recordValue gives it: a value its element's box, list or options could
// not give nor a load read, or a negative one where the sheet computes a
// length or size (gbSheetCouldGive, a picture's own boxes only for a
// picture), a number written as its decimal form; the empty or blank name
// of a field or picture, which the next load could not look up; and a label
// size its box does not keep.
inline QStringList valuesTheSheetRefuses()
{
    // A boolean passes; a number is looked at in its decimal form.
    const auto text = [](const QVariant &value) {
        return value.typeId() == QMetaType::QString ? value.toString()
                                                    : QString::number(value.toLongLong());
    };
    QStringList refused;
    for (size_t i = 1; i < gaFields.size() && i <= size_t(giNrOfFields); ++i) {
        const tField &f = gaFields[i];
        if (f.lFieldId <= 0)
            continue;
        for (int e = 0; e < kClipboardFieldElements; ++e) {
            const tFieldElement &element = fieldElements()[size_t(e)];
            const QVariant value = gvFieldValue(f, element.member);
            if (value.typeId() != QMetaType::Bool
                && !gbSheetCouldGive(element, text(value), f.lControl))
                refused << recordValue(true, i, element.name, value);
        }
        if (f.sFieldName.trimmed().isEmpty())
            refused << recordValue(true, i, "sfieldname", f.sFieldName);
        // The label size boxes keep a height of 1 to 3 lines (0 is what a
        // row the host wrote without one holds) and a length of up to 70;
        // lengths from 200 on are left to the Save's column check.
        for (const auto &[name, height] : {std::pair {"ilabelheightso", f.iLabelHeightSO},
                                           std::pair {"ilabelheightmo", f.iLabelHeightMO}}) {
            if (height < 0 || height > 3)
                refused << recordValue(true, i, name, QVariant::fromValue(height));
        }
        if (f.iLabelLengthSO > 70 && f.iLabelLengthSO < 200)
            refused << recordValue(true, i, "ilabellengthso", QVariant::fromValue(f.iLabelLengthSO));
    }
    for (size_t i = 1; i < gaGroups.size(); ++i) {
        const tGroup &g = gaGroups[i];
        if (g.Grpi == -1)
            continue;
        for (const tGroupElement &element : groupElements()) {
            const QVariant value = gvGroupValue(g, element.member);
            if (value.typeId() != QMetaType::Bool && !gbSheetCouldGive(element, text(value)))
                refused << recordValue(false, i, element.name, value);
        }
    }
    return refused;
}

} // namespace qme::test
