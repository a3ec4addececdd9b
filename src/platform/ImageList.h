#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

namespace qme {

// An ordered list of images of one size, each reachable by its position
// (1 to count(), like the other numbered collections of the editor) and, when
// it has one, by its key. Keys are unique among the images that have one and
// compare case-sensitively; an image may be added without a key, and is then
// reachable by its position only.
//
// A plain value: copying the list copies the (implicitly shared) images.
class ImageList
{
public:
    static constexpr int kDefaultImageSize = 16;

    explicit ImageList(const QSize &imageSize = QSize(kDefaultImageSize, kDefaultImageSize));

    QSize imageSize() const { return m_imageSize; }
    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // Appends the image at position count() + 1.
    bool add(const QString &key, const QPixmap &image);
    // Puts the image at position (1 to count() + 1); the images from that
    // position on move one place back. Refuses, changing nothing, a position
    // outside that range, a key another image uses, a null image and an
    // image whose size is not imageSize().
    bool insert(int position, const QString &key, const QPixmap &image);
    // Removes the image at position; the images after it move one place up.
    bool remove(int position);
    void clear();

    // 0 when no image has the key (an empty key is never found).
    int position(const QString &key) const;
    bool contains(const QString &key) const { return position(key) != 0; }
    // Empty outside 1..count() and for an image without key.
    QString key(int position) const;
    // The keys in position order.
    QStringList keys() const;

    // A null pixmap or icon when there is no such image.
    QPixmap pixmap(int position) const;
    QPixmap pixmap(const QString &key) const { return pixmap(position(key)); }
    QIcon icon(int position) const;
    QIcon icon(const QString &key) const { return icon(position(key)); }

    // The image at baseKey with the image at overlayKey drawn over it: where
    // the overlay is opaque it covers the base, where it is transparent the
    // base shows. A null pixmap when either image is missing. The list is
    // not changed; add the result to keep it.
    QPixmap overlay(const QString &baseKey, const QString &overlayKey) const;

private:
    struct Entry
    {
        QString key;
        QPixmap pixmap;
        QIcon icon;
    };

    QSize m_imageSize;
    QList<Entry> m_entries;
};

} // namespace qme
