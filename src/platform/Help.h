#pragma once

#include <QString>

namespace qme {

// The program's help files: a topic, the table of contents or the index.
class Help
{
public:
    virtual ~Help() = default;

    virtual void showTopic(const QString &helpFile, const QString &topic) = 0;
    virtual void showContents(const QString &helpFile) = 0;
    virtual void showIndex(const QString &helpFile) = 0;
};

} // namespace qme
