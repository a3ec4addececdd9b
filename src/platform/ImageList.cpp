/*
 * Keeps the images in one list whose index is the position less one, and turns positions into
 * indexes at each access. Additions pass through one set of checks before the list changes, and
 * look-ups by key first become a position, where 0 falls outside the range and so yields a null
 * image.
 */
#include "platform/ImageList.h"

#include <QPainter>

namespace qme {

ImageList::ImageList(const QSize &imageSize) : m_imageSize(imageSize) { }

bool ImageList::add(const QString &key, const QPixmap &image)
{
    return insert(count() + 1, key, image);
}

bool ImageList::insert(int position, const QString &key, const QPixmap &image)
{
    if (position < 1 || position > count() + 1)
        return false;
    if (!key.isEmpty() && contains(key))
        return false;
    // The size compared is the logical one: a 32 by 32 pixmap with a device pixel ratio of 2
    // counts as 16 by 16.
    if (image.isNull() || image.deviceIndependentSize().toSize() != m_imageSize)
        return false;
    m_entries.insert(position - 1, Entry{key, image, QIcon(image)});
    return true;
}

bool ImageList::remove(int position)
{
    if (position < 1 || position > count())
        return false;
    m_entries.removeAt(position - 1);
    return true;
}

void ImageList::clear()
{
    m_entries.clear();
}

int ImageList::position(const QString &key) const
{
    if (key.isEmpty())
        return 0;
    // A linear search, so positions found earlier go stale once an insert or remove shifts the
    // entries.
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).key == key)
            return i + 1;
    }
    return 0;
}

QString ImageList::key(int position) const
{
    if (position < 1 || position > count())
        return QString();
    return m_entries.at(position - 1).key;
}

QStringList ImageList::keys() const
{
    QStringList result;
    result.reserve(m_entries.size());
    // Images without a key contribute an empty string, which keeps index i matching position i +
    // 1.
    for (const Entry &entry : m_entries)
        result.append(entry.key);
    return result;
}

QPixmap ImageList::pixmap(int position) const
{
    if (position < 1 || position > count())
        return QPixmap();
    return m_entries.at(position - 1).pixmap;
}

QIcon ImageList::icon(int position) const
{
    if (position < 1 || position > count())
        return QIcon();
    return m_entries.at(position - 1).icon;
}

QPixmap ImageList::overlay(const QString &baseKey, const QString &overlayKey) const
{
    const QPixmap base = pixmap(baseKey);
    const QPixmap top = pixmap(overlayKey);
    if (base.isNull() || top.isNull())
        return QPixmap();
    QPixmap result = base.copy();
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawPixmap(0, 0, top);
    // Painting has to end before the pixmap is handed out.
    painter.end();
    return result;
}

} // namespace qme
