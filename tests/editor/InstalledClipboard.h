#pragma once

// The clipboard library as the program installs it, while the object lives.
//
// Header only, for the test executables of this folder.

#include "clipboard/ClipboardXml.h"
#include "model/ClipboardXmlServices.h"

namespace qme::test {

class InstalledClipboard
{
public:
    InstalledClipboard() : m_previous(installClipboardXmlServices(&m_xml)) { }
    ~InstalledClipboard() { installClipboardXmlServices(m_previous); }

private:
    ClipboardXml m_xml;
    ClipboardXmlServices *m_previous;
};

} // namespace qme::test
