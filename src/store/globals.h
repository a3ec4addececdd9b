#pragma once

// The program-wide state of the design definition store. Every variable
// lives for the whole run.

#include <QString>
#include <QStringList>

namespace qme {

// ---- Enumeration cache ------------------------------------------------------
// The settings-store application of the cache: this text and the user
// language. Sections are the enumerations' names, keys their values.
inline const QString kEnumCacheApplication = QStringLiteral("Quillmar Editor\\Enums\\Language.");

// The six enumerations of the editor, in the order they are read; the host
// knows each as a domain of the package "kx".
inline const QStringList kEditorEnumerations {
    QStringLiteral("adv.typf"), QStringLiteral("adv.zoom"), QStringLiteral("adv.adju"),
    QStringLiteral("adv.lpos"), QStringLiteral("adv.type"), QStringLiteral("adv.btyp"),
};

// The package of the editor's enumerations in the host.
inline const QString kEnumPackage = QStringLiteral("kx");

// The cache counts as present when this setting of the data alignments is
// not empty (and every enumeration has a section).
inline const QString kEnumCacheMarkerSection = QStringLiteral("adv.adju");
inline const QString kEnumCacheMarkerKey = QStringLiteral("1");

} // namespace qme
