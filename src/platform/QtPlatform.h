#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QUrl>

#include <limits>

namespace qme {

// The production implementations of the platform services.

class QtPrompts : public Prompts
{
public:
    int messageBox(const QString &text, int style, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &preset) override;
};

// Help pages lie beside the help file: "hlpqme20.chm" has its pages in the
// folder "hlpqme20"; a topic is a page of that folder, optionally with "#"
// and an anchor in the page, the contents are "contents.html" and the index
// "index.html". A page that does not exist, a topic that leaves the folder,
// or a desktop without an opener, shows nothing.
class QtHelp : public Help
{
public:
    HelpPage showTopic(const QString &helpFile, const QString &topic) override;
    HelpPage showContents(const QString &helpFile) override;
    HelpPage showIndex(const QString &helpFile) override;

    static QString pageFolder(const QString &helpFile);
    // The page of a topic in the page folder, without its anchor; empty for
    // a topic that would leave the folder. A topic is named from the
    // folder's root, with or without a leading "/".
    static QString topicPage(const QString &helpFile, const QString &topic);
    // The local file URL showTopic opens: the topic's page with its anchor
    // as the fragment; invalid when the topic leaves the folder. Whether the
    // page exists is not asked here.
    static QUrl topicUrl(const QString &helpFile, const QString &topic);
    // The pages of the table of contents and of the index.
    static QString contentsPage(const QString &helpFile);
    static QString indexPage(const QString &helpFile);

private:
    // Hands the page, and the URL that names it, to the desktop when it exists.
    static HelpPage openPage(const QString &path, const QUrl &url);
};

class QtClipboard : public Clipboard
{
public:
    QString text() override;
    bool setText(const QString &text) override;
    // Counts the desktop clipboard's change signals from the first call on
    // (which returns 1); 0 without an application object.
    quint64 changeCount() override;
    ~QtClipboard() override;

private:
    QMetaObject::Connection m_following;
    quint64 m_changes = 0;
};

class QtFiles : public Files
{
public:
    QString tempPath() override;
    QString installPath() override;
    QString systemPath() override;
    bool exists(const QString &path) override;
    bool remove(const QString &path) override;
    bool openWithViewer(const QString &path) override;
};

class QtBusyPointer : public BusyPointer
{
public:
    void setBusy(bool busy) override;
    bool isBusy() const override { return m_busy; }

private:
    bool m_busy = false;
};

class SystemClock : public Clock
{
public:
    quint32 tickCount() override;
    QDateTime now() override;

private:
    // The second the local offset was last looked up for, and that offset.
    qint64 m_offsetSecond = std::numeric_limits<qint64>::min();
    int m_offset = 0;
};

} // namespace qme
