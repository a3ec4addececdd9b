#pragma once

// What the paste's test programs share: the document edits they paste, the
// model as the log dumps it, a loaded design to paste into, and a record's
// values as text.

#include "ClipboardTestSupport.h"
#include "LogLines.h"
#include "RoundTrip.h"
#include "StoreTestSupport.h"
#include "model/ModelDump.h"

#include <QStringList>

namespace qme::test {

// The model dump the log receives.
inline QStringList modelDump()
{
    const qsizetype before = logLines().size();
    gLogModelDump();
    return logLines().mid(before);
}

// The document with the first element name's value replaced.
inline QString withValue(QString document, const QString &name, const QString &value, int nth = 0)
{
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    qsizetype at = -1;
    for (int i = 0; i <= nth; ++i)
        at = document.indexOf(open, at + 1);
    const qsizetype close = document.indexOf(QStringLiteral("</") + name, at);
    document.replace(at + open.size(), close - at - open.size(), value);
    return withCheckValue(document);
}

// The document without the nth line that contains fragment.
inline QString withoutLine(QString document, const QString &fragment, int nth = 0)
{
    QStringList lines = documentLines(document);
    int seen = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(fragment) && seen++ == nth) {
            lines.removeAt(i);
            break;
        }
    }
    return withCheckValue(lines.join(QStringLiteral("\r\n")));
}


// What the start-up leaves of a loaded design and its enumerations.
struct LoadedDesign
{
    std::vector<tField> fields = gaFields;
    std::vector<tGroup> groups = gaGroups;
    OmodList omods = gaOmodList;
    qint16 nrOfFields = giNrOfFields;
    std::vector<tDomain> domains = gaDomains;
    std::vector<tEnumEntry> fieldTypes = gaFieldTypes;
    std::vector<tEnumEntry> unlistedFieldTypes = gaUnlistedFieldTypes;
    std::vector<tEnumEntry> zoomTypes = gaZoomTypes;
    std::vector<tEnumEntry> dataAlignments = gaDataAlignments;
    std::vector<tEnumEntry> labelPositions = gaLabelPositions;
    std::vector<tEnumEntry> dataTypes = gaDataTypes;

    // Into the clipboard's environment, which starts from an empty model.
    void restore() const
    {
        gaFields = fields;
        gaGroups = groups;
        gaOmodList = omods;
        giNrOfFields = nrOfFields;
        gaDomains = domains;
        gaFieldTypes = fieldTypes;
        gaUnlistedFieldTypes = unlistedFieldTypes;
        gaZoomTypes = zoomTypes;
        gaDataAlignments = dataAlignments;
        gaLabelPositions = labelPositions;
        gaDataTypes = dataTypes;
    }
};

// A field's or a group's element as "f<slot> <element> <value>" or
// "g<index> ...", a byte as its number.
inline QString elementValue(const QString &record, const QString &element)
{
    const qsizetype index = record.mid(1).toInt();
    QVariant value;
    if (record.startsWith(QLatin1Char('g'))) {
        for (const tGroupElement &e : groupElements()) {
            if (element == QLatin1String(e.name))
                value = gvGroupValue(gaGroups[size_t(index)], e.member);
        }
    } else {
        for (const tFieldElement &e : fieldElements()) {
            if (element == QLatin1String(e.name))
                value = gvFieldValue(gaFields[size_t(index)], e.member);
        }
    }
    const QString text
        = value.typeId() == QMetaType::UChar ? QString::number(value.toInt()) : value.toString();
    return QStringLiteral("%1 %2 %3").arg(record, element, text);
}

// A copy's lines from its definition on, without the parent and next links
// of its own item, which name the items beside it where it stands.
inline QStringList definitionLines(const QString &copy)
{
    QStringList lines = documentLines(copy.mid(copy.indexOf(QStringLiteral("<definition>"))));
    for (const char *link : {"lparentfield", "lnextfield"}) {
        const QString own = QStringLiteral("\t\t\t\t<%1>").arg(QLatin1String(link));
        lines.removeIf([&own](const QString &line) { return line.startsWith(own); });
    }
    return lines;
}

// Sets a value the paste shows in place of the document's: "element value"
// for the copied item itself, "path:element value" for the item at the
// path of child positions below it ("0.1": the second child of its first).
inline bool showValue(CopiedItem &item, const QString &line)
{
    QString element = line.section(QLatin1Char(' '), 0, 0);
    CopiedItem *at = &item;
    if (element.contains(QLatin1Char(':'))) {
        const QStringList path = element.section(QLatin1Char(':'), 0, 0).split(QLatin1Char('.'));
        for (const QString &step : path) {
            const qsizetype child = step.toInt();
            if (child < 0 || child >= at->children.size())
                return false;
            at = &at->children[child];
        }
        element = element.section(QLatin1Char(':'), 1);
    }
    if (!at->values.contains(element))
        return false;
    at->values.insert(element, line.section(QLatin1Char(' '), 1));
    return true;
}

} // namespace qme::test
