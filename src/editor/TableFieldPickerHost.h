#pragma once

#include <QString>

namespace qme {

class ImageList;
class NodeTree;

// What the picker asks of the main window: inserting the table field of a
// picker node at the main tree's current node, the main tree, its images
// and the help file.
class TableFieldPickerHost
{
public:
    virtual ~TableFieldPickerHost() = default;
    virtual void mMoveTableField(const QString &sKey) = 0;
    virtual NodeTree &mainTree() = 0;
    virtual const ImageList &treeImages() const = 0;
    virtual QString helpFile() const = 0;
};

} // namespace qme
