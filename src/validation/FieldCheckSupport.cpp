/*
 * Turns the state of the sheet into values the checks can compare: box text into a bounded number,
 * the list entry into a type name, the tree's selection into a field slot and from there into its
 * domain. Indexes are tested before use, with false, -1 or an empty record as the fallback.
 */
#include "validation/FieldCheckSupport.h"

#include "model/MainWindowServices.h"
#include "model/Messages.h"
#include "model/TextValue.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/SheetControls.h"
#include "validation/FieldChecks.h"

#include <limits>

namespace qme {

namespace {

const QString kFieldTypeList = QStringLiteral("cboFieldType");

} // namespace

qint32 glNumberInText(const QString &text)
{
    const qint64 number = glRoundHalfAway(gdValueOfText(text));
    // Limited while still 64 bits wide, since narrowing first would lose the size: "3000000000"
    // gives 2147483647.
    if (number > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (number < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(number);
}

qint32 glNumberInBox(const SheetControls &c, const QString &box)
{
    return glNumberInText(c.text(box));
}

bool gbChosenTypeIsDisplay(const SheetControls &c)
{
    const int entry = c.listIndex(kFieldTypeList);
    if (entry < 0)
        return false;
    // The entry's item data, not its row in the list, is the index into gaFieldTypes.
    const int value = c.itemData(kFieldTypeList, entry);
    if (value < 0 || size_t(value) >= gaFieldTypes.size())
        return false;
    const QString &name = gaFieldTypes[size_t(value)].sName;
    return name == QLatin1String("display") || name == QLatin1String("display.alone");
}

void gShowCheckMessage(quint8 kind, qint32 number, const QString &p1, const QString &p2,
                       const QString &p3)
{
    glShowMessage(kind, number, 48, p1, p2, p3);
}

qint32 glShownFieldIndex()
{
    MainWindowServices *window = installedMainWindowServices();
    if (!window)
        return -1;
    const Node *node = window->tvwGroups().selectedItem();
    if (!node)
        return -1;
    bool ok = false;
    // The slot starts at the key's third character: two prefix characters and "12" give 12. No
    // number there, or slot 0, gives -1.
    const qint32 index = node->key().mid(2).toInt(&ok);
    if (!ok || index <= 0 || size_t(index) >= gaFields.size())
        return -1;
    return index;
}

const tDomain &gShownDomain()
{
    // Static, because the returned reference must outlive the call.
    static const tDomain empty;
    const qint32 field = glShownFieldIndex();
    if (field <= 0)
        return empty;
    const qint16 domain = gaFields[size_t(field)].nDomainIndex;
    if (domain <= 0 || size_t(domain) >= gaDomains.size())
        return empty;
    return gaDomains[size_t(domain)];
}

} // namespace qme
