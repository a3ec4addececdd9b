#include "store/EnumCache.h"

#include "host/Catalogue.h"
#include "host/HostTexts.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/HostFill.h"
#include "model/Log.h"
#include "model/RegistrySettings.h"
#include "model/TextValue.h"
#include "model/globals.h"
#include "platform/Platform.h"
#include "store/BatchFetch.h"
#include "store/globals.h"

#include <algorithm>
#include <vector>

#include <QVariant>

namespace qme {

namespace {

const QString kEnumSet = QStringLiteral("enum set");
const QString kDomainSet = QStringLiteral("domainset");
const QString kConstantNames = QStringLiteral("kxadv401");
const QString kConstantDescriptions = QStringLiteral("kxadv402");

// Constants of one enumeration the host is asked for at most.
constexpr qint32 kMaxConstants = 1000;
// The arrays' members that hold these values are bytes.
constexpr qint32 kHighestIndex = 255;

QString cacheApplication()
{
    return kEnumCacheApplication + gsUserLanguage.trimmed();
}

// A whole number read the way the host's numeric columns are read.
qint32 numberOf(const QVariant &value)
{
    const double number = gdValueOfText(value.toString());
    return qint32(std::clamp(number, -2147483648.0, 2147483647.0));
}

std::vector<tEnumEntry> *enumerationArray(const QString &name)
{
    if (name == QLatin1String("adv.typf"))
        return &gaFieldTypes;
    if (name == QLatin1String("adv.zoom"))
        return &gaZoomTypes;
    if (name == QLatin1String("adv.adju"))
        return &gaDataAlignments;
    if (name == QLatin1String("adv.lpos"))
        return &gaLabelPositions;
    if (name == QLatin1String("adv.type"))
        return &gaDataTypes;
    if (name == QLatin1String("adv.btyp"))
        return &gaCommandTypes;
    return nullptr;
}

// The cache of the user language holds the marker and every enumeration.
bool mbEnumCachePresent()
{
    SettingsStore &store = settingsStore();
    const QString application = cacheApplication();
    if (store.value(application, kEnumCacheMarkerSection, kEnumCacheMarkerKey, QString()).isEmpty())
        return false;
    return std::all_of(
        kEditorEnumerations.begin(), kEditorEnumerations.end(),
        [&](const QString &name) { return !store.allValues(application, name).isEmpty(); });
}

// Stores one constant of enumeration name with value. Its name and
// description are read from record: from a host answer at position (which
// moves past them), from a record rebuilt from the cache at the places of
// kxadv401 and kxadv402.
void mStoreEnumValue(const QString &name, const QString &record, qint32 value, bool fromHost,
                     qint32 &position)
{
    QString constant;
    QString description;
    if (fromHost) {
        constant
            = gvGetNextFieldValue(kEnumSet, QStringLiteral("ctnm"), record, position).toString();
        description
            = gvGetNextFieldValue(kEnumSet, QStringLiteral("edes"), record, position).toString();
    } else {
        qint32 next = 0;
        constant = gvGetFieldValue(kConstantNames, QStringLiteral("ctnm"), record, next).toString();
        const qint32 afterValue = glGetFieldEnd(kConstantNames, QStringLiteral("cnst"));
        description = gvGetFieldValue(kConstantDescriptions, QStringLiteral("edes"),
                                      record.mid(afterValue), next)
                          .toString();
    }
    if (description.isEmpty())
        description = constant;

    gLogMessage(QStringLiteral("Enum PackageDomain = ") + name + QStringLiteral("\r\n\t")
                + QStringLiteral("Enum Value = ") + QString::number(value)
                + QStringLiteral(", Enum Name = ") + constant
                + QStringLiteral(", Enum Description = ") + description);

    const QString enumeration = name.trimmed();
    if (fromHost) {
        const qint32 nameWidth = glGetFieldLength(kConstantNames, QStringLiteral("ctnm"));
        gSaveSettingsCopy(cacheApplication(), enumeration, QString::number(value),
                          constant.leftJustified(nameWidth) + description);
    }

    std::vector<tEnumEntry> *array = enumerationArray(enumeration);
    if (!array)
        return;
    if (enumeration == QLatin1String("adv.typf") && constant == QLatin1String("input.alone")) {
        gaUnlistedFieldTypes.push_back(tEnumEntry {constant, description, value});
        return;
    }
    const bool alignment = enumeration == QLatin1String("adv.adju");
    const qint32 index = alignment ? value - 1 : value;
    if (index < 0 || index > kHighestIndex) {
        gLogMessage(QStringLiteral("Enum Value out of range, left out: ") + enumeration
                    + QLatin1Char(' ') + QString::number(value));
        return;
    }
    if (alignment && constant == QLatin1String("none"))
        description = gsGetLabel(QStringLiteral("qmadv301.link"), 11);
    if (array->size() <= size_t(index))
        array->resize(size_t(index) + 1);
    (*array)[size_t(index)] = tEnumEntry {constant, description, value};
}

// Stores count constants of enumeration name from a get.enum.set answer,
// beginning at position (at the first constant's value).
void mStoreEnumSetConstants(const QString &batch, qint32 count, const QString &name,
                            qint32 &position)
{
    for (qint32 i = 0; i < count; ++i) {
        const qint32 value
            = numberOf(gvGetNextFieldValue(kEnumSet, QStringLiteral("cnst"), batch, position));
        mStoreEnumValue(name, batch, value, true, position);
    }
}

// Whether a get.enum.set answer holds, from position on, counts[k]
// constants of enumeration k, each answer head taking head characters.
// The first shortfall is logged.
bool constantsReceived(const QString &batch, const std::vector<qint32> &counts, qint32 head,
                       qint32 position)
{
    const qsizetype received = gReceivedLength(batch);
    for (qsizetype k = 0; k < kEditorEnumerations.size(); ++k) {
        qint32 read = 0;
        for (; read < counts[size_t(k)] && position <= received; ++read) {
            for (const char *column : {"cnst", "ctnm", "edes"})
                gvGetNextFieldValue(kEnumSet, QLatin1String(column), batch, position);
        }
        if (!gbRowCountMatches(QStringLiteral("get.enum.set constants of ") + kEnumPackage
                                   + kEditorEnumerations.at(k),
                               counts[size_t(k)], read))
            return false;
        position += head;
    }
    return true;
}

// Reads one enumeration from the cache.
void mLoadEnumsFromSettings(const QString &name)
{
    gLogMessage(QStringLiteral("Getting Enums for ") + kEnumPackage + name);
    const qint32 domainWidth = glGetFieldLength(kConstantNames, QStringLiteral("cdom"));
    const qint32 nameWidth = glGetFieldLength(kConstantNames, QStringLiteral("ctnm"));
    const qint32 valueWidth = glGetFieldLength(kConstantNames, QStringLiteral("cnst"));
    const qint32 descriptionWidth = glGetFieldLength(kConstantDescriptions, QStringLiteral("edes"));
    const auto pairs = settingsStore().allValues(cacheApplication(), name);
    for (const auto &[key, setting] : pairs) {
        const qint32 value = numberOf(key);
        // The record as the host's tables would hold it.
        const QString record = name.leftJustified(domainWidth)
            + setting.left(nameWidth).leftJustified(nameWidth)
            + QString::number(value).leftJustified(valueWidth, QLatin1Char(' '), true)
            + setting.mid(nameWidth).leftJustified(descriptionWidth) + kFieldTerminator;
        qint32 position = 0;
        mStoreEnumValue(name, record, value, false, position);
    }
}

// Loads all six enumerations from the host; false, with nothing stored or
// cached, when a call fails.
bool mLoadEnumsFromHost()
{
    const qint32 domainLength = mGetRecordLength(kDomainSet);
    QString domains;
    for (const QString &name : kEditorEnumerations)
        domains += (kEnumPackage + name).leftJustified(domainLength);
    const QVariant domainsAnswered = gvGetDomains(domains);
    if (!domainsAnswered.isValid() || !domainsAnswered.toBool()) {
        // A refusal is no answer either: whatever was to be filled from it
        // is filled again at its next use.
        if (domainsAnswered.isValid())
            gNoteHostAnswerMissed();
        gLogMessage(QStringLiteral("Enums not loaded: get.domains failed"));
        return false;
    }

    if (!gbRowCountMatches(QStringLiteral("get.domains of the enumerations"),
                           kEditorEnumerations.size(), glReceivedRecords(domains, domainLength))) {
        gLogMessage(QStringLiteral("Enums not loaded: get.domains answered in part"));
        return false;
    }

    std::vector<qint32> counts;
    for (qsizetype k = 0; k < kEditorEnumerations.size(); ++k) {
        qint32 next = 0;
        const QString record = domains.mid(k * domainLength, domainLength);
        const qint32 count
            = numberOf(gvGetFieldValue(kDomainSet, QStringLiteral("ncns"), record, next));
        counts.push_back(std::clamp(count, 0, kMaxConstants));
    }

    const qint32 head = glGetFieldLength(kEnumSet, QStringLiteral("cpac"))
        + glGetFieldLength(kEnumSet, QStringLiteral("cdom"))
        + glGetFieldLength(kEnumSet, QStringLiteral("yesv"));
    const qint32 entry = glGetFieldLength(kEnumSet, QStringLiteral("cnst"))
        + glGetFieldLength(kEnumSet, QStringLiteral("ctnm"))
        + glGetFieldLength(kEnumSet, QStringLiteral("edes")) + 1;
    QString constants;
    for (qsizetype k = 0; k < kEditorEnumerations.size(); ++k)
        constants += (kEnumPackage + kEditorEnumerations.at(k))
                         .leftJustified(head + entry * counts[size_t(k)]);
    const QVariant constantsAnswered = gvGetEnumSet(constants);
    if (!constantsAnswered.isValid() || !constantsAnswered.toBool()) {
        if (constantsAnswered.isValid())
            gNoteHostAnswerMissed();
        gLogMessage(QStringLiteral("Enums not loaded: get.enum.set failed"));
        return false;
    }

    // Nothing is stored or cached from an answer that ends early: a cache
    // read from it would stand for the enumerations in every later run.
    if (!constantsReceived(constants, counts, head, head + 1)) {
        gLogMessage(QStringLiteral("Enums not loaded: get.enum.set answered in part"));
        return false;
    }
    qint32 position = head + 1;
    for (qsizetype k = 0; k < kEditorEnumerations.size(); ++k) {
        mStoreEnumSetConstants(constants, counts[size_t(k)], kEditorEnumerations.at(k), position);
        position += head;
    }
    return true;
}

} // namespace

bool gENUM_FillEnums()
{
    for (std::vector<tEnumEntry> *array : {&gaFieldTypes, &gaZoomTypes, &gaDataAlignments,
                                           &gaLabelPositions, &gaDataTypes, &gaCommandTypes})
        array->assign(1, tEnumEntry());
    gaUnlistedFieldTypes.clear();
    gLogMessage(QStringLiteral("gENUM_FillEnums"));
    HostFill::Run fill(gEnumsFill);
    busyPointer().setBusy(true);
    bool loaded = true;
    if (mbEnumCachePresent()) {
        for (const QString &name : kEditorEnumerations)
            mLoadEnumsFromSettings(name);
    } else {
        loaded = mLoadEnumsFromHost();
    }
    if (loaded)
        gLogMessage(QStringLiteral("Enum Data Loaded"));
    else
        fill.fail();
    busyPointer().setBusy(false);
    return loaded;
}

bool gFillEnumsWhereDue()
{
    if (gEnumsFill.due())
        gENUM_FillEnums();
    // A fill that missed an answer in this command is not due again until
    // the next one, but it is not complete.
    return gEnumsFill.complete();
}

} // namespace qme
