#pragma once

// The local picture files of the form's icons: each icon is fetched from
// the host once per run (and model reset), and its file is found again in
// gaIconFiles.

#include <QString>

namespace qme {

// The local path of the picture of icon sIcon: the folder and file name of
// its element of gaIconFiles (from element 1, exact case). The first time
// the host is asked (get.picture in the form's image group): on an answer
// of 0 a new element holds the icon, the folder gsInstallPath + "/tmp/" and
// the file name the host gave, and their path is returned; any other
// answer, a failed call and a file name the host call refuses give "" and
// add nothing, so the next request asks again.
QString msGetIconFile(const QString &sIcon);

} // namespace qme
