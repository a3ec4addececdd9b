#pragma once

#include <QString>

namespace qme {

// What became of a page of the help handed to the desktop's viewer.
struct HelpPage
{
    enum Outcome {
        Shown,    // a viewer took it
        Missing,  // the help has no such page
        NotTaken, // no program of the desktop took it
    };
    Outcome outcome = Missing;
    // The page's file; empty when the topic names no page inside the help.
    QString path;
};

// The program's help files: a topic, the table of contents or the index.
class Help
{
public:
    virtual ~Help() = default;

    virtual HelpPage showTopic(const QString &helpFile, const QString &topic) = 0;
    virtual HelpPage showContents(const QString &helpFile) = 0;
    virtual HelpPage showIndex(const QString &helpFile) = 0;
};

} // namespace qme
