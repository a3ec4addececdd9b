#include "platform/NodeDragData.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QMimeData>
#include <QUuid>
#include <QtEndian>

namespace qme {

namespace {

// The payload: the format byte, then the token, the source tree and the node
// key, each as a 4-byte big-endian byte count and that many bytes of UTF-8.
// Nothing may follow.
constexpr char kPayloadFormat = 1;

// Random per process: a drag from another program or another running editor
// never carries it.
const QString &processToken()
{
    static const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('/')
            + QString::number(QCoreApplication::applicationPid());
    return token;
}

void appendField(QByteArray &payload, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    char size[4];
    qToBigEndian(quint32(utf8.size()), size);
    payload.append(size, sizeof size);
    payload.append(utf8);
}

// Takes one field off the front of rest; false when rest ends before it does.
bool takeField(QByteArrayView &rest, QString &text)
{
    if (rest.size() < 4)
        return false;
    const quint32 size = qFromBigEndian<quint32>(rest.data());
    rest = rest.sliced(4);
    if (quint64(size) > quint64(rest.size()))
        return false;
    text = QString::fromUtf8(rest.first(qsizetype(size)));
    rest = rest.sliced(qsizetype(size));
    return true;
}

} // namespace

QMimeData *makeNodeDragData(const QString &sourceTree, const QString &nodeKey)
{
    return makeNodeDragDataWithToken(processToken(), sourceTree, nodeKey);
}

QMimeData *makeNodeDragDataWithToken(const QString &token, const QString &sourceTree,
                                     const QString &nodeKey)
{
    QByteArray payload(1, kPayloadFormat);
    appendField(payload, token);
    appendField(payload, sourceTree);
    appendField(payload, nodeKey);
    auto *data = new QMimeData;
    data->setData(QLatin1String(kNodeDragMimeType), payload);
    return data;
}

bool readNodeDragData(const QMimeData *data, QString *sourceTree, QString *nodeKey)
{
    if (!data || !data->hasFormat(QLatin1String(kNodeDragMimeType)))
        return false;
    const QByteArray payload = data->data(QLatin1String(kNodeDragMimeType));
    QByteArrayView rest(payload);
    if (rest.isEmpty() || rest.front() != kPayloadFormat)
        return false;
    rest = rest.sliced(1);
    QString token;
    QString tree;
    QString key;
    if (!takeField(rest, token) || !takeField(rest, tree) || !takeField(rest, key) || !rest.isEmpty())
        return false;
    if (token != processToken())
        return false;
    if (sourceTree)
        *sourceTree = tree;
    if (nodeKey)
        *nodeKey = key;
    return true;
}

} // namespace qme
