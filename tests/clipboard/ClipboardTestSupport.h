#pragma once

// The clipboard library over a design made by the design builder, without a
// window: the tree commands' environment with the library installed as the
// clipboard's seam, the main window's paste entries handed to the real tree
// commands, and helpers for documents.
//
// Header only, for the test executables of this folder.

#include "TreeTestSupport.h"
#include "clipboard/ClipboardXml.h"
#include "clipboard/Export.h"
#include "clipboard/ItemDocument.h"
#include "clipboard/Paste.h"
#include "clipboard/globals.h"
#include "model/Links.h"

#include <QFile>
#include <QStringList>

namespace qme::test {

class ClipboardEnvironment : public TreeCommandsEnvironment
{
public:
    ClipboardEnvironment() : m_previous(installClipboardXmlServices(&xml))
    {
        main.onPasteGroups = [this](qint32 index) { commands.mPasteGroups(index); };
        main.onPasteFields = [this](qint32 index, bool oneLevelDeep) {
            commands.mPasteFields(index, oneLevelDeep);
        };
        gFormContext.sVrcVersion = QStringLiteral("D01");
        gFormContext.sVrcRelease = QStringLiteral("00");
        gbStylesheetWritten = false;
        giDebugXmlCount = 0;
    }
    ~ClipboardEnvironment()
    {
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

private:
    ClipboardXmlServices *m_previous;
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

} // namespace qme::test
