#pragma once

#include "platform/ImageList.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

namespace qme {

// The images of the design tree and of the main window's toolbar, 16 x 16,
// painted in code.
//
// The image list holds twenty base images at positions 1 to 20, in the order
// of treeImageKeys(). Six overlay images follow at positions 21 to 26: each is
// one of the bases of treeOverlayBaseKeys() with the badge "button" (a small
// badge on a transparent ground, position 19) drawn over it, under the base's
// key with "button" appended. A node shows the overlay variant when a form
// command is linked to its item.

// "save", "delete", ..., "workflowfield": the keys of positions 1 to 20.
QStringList treeImageKeys();

// The bases of the overlay images of positions 21 to 26, in that order.
QStringList treeOverlayBaseKeys();

// The key of the badge drawn over the bases.
inline QString treeOverlayBadgeKey() { return QStringLiteral("button"); }

// The base image with the given key; a null pixmap for any other key.
QPixmap paintTreeImage(const QString &key);

// A list holding the twenty base images at positions 1 to 20.
ImageList baseTreeImages();

// Composes the six overlay images from images' own bases and badge and puts
// them at positions 21 to 26. Refuses, changing nothing, when images does not
// hold exactly the twenty bases (an overlay already added included).
bool addTreeOverlayImages(ImageList &images);

// The full list: the twenty bases and the six overlays, positions 1 to 26.
ImageList treeImages();

} // namespace qme
