#pragma once

// The form-version rules: which backend generations the editor knows, the
// limit that the backend, the session's script and the form's VRC each set
// on the form version, and the feature bits that a form version allows.
//
// The values live in model/globals.h (glBackendGeneration,
// glBackendRevision, glScriptTiv, glSessionTiv, glVrcTiv, glFormVersion);
// the start-up sets them once through the host (host/FormVersionCheck.h).

#include <QString>
#include <QtGlobal>

namespace qme {

// ---- Feature bits ------------------------------------------------------------
// A property is offered only when gbFormVersionSupports allows its bit.
inline constexpr qint32 kFeatureRichView = 1;                // from form version 8
inline constexpr qint32 kFeatureButtonGroupOnDashboard = 2;  // 9
inline constexpr qint32 kFeatureLinkedFormCommand = 4;       // 9
inline constexpr qint32 kFeatureNever = 8;                   // at no form version
inline constexpr qint32 kFeatureSequenceNumber = 16;         // 9
inline constexpr qint32 kFeatureInitialHidden = 32;          // 10
inline constexpr qint32 kFeatureDoubleInputCheck = 64;       // 10
inline constexpr qint32 kFeatureVersion11 = 128;             // 11, gates nothing yet
inline constexpr qint32 kFeatureUuidAndSplitHidden = 256;    // 12
inline constexpr qint32 kFeatureDragDropPicture = 512;       // 13

// The highest form version this editor writes.
inline constexpr qint32 kNewestFormVersion = 13;

// ---- Backend version code ------------------------------------------------------

// The generation of a backend code by its first character, compared with
// case: "g" 1, "v" 2, "w" 3, "x" 4, "y" 5, any other non-blank character 99.
// A code that is empty or begins with a blank gives current unchanged.
qint32 glBackendGenerationOf(const QString &backendCode, qint32 current);

// The revision of a backend code: the number that the last three
// characters begin with (leading blanks skipped, then decimal digits); 0
// when they do not begin with a digit.
qint32 glBackendRevisionOf(const QString &backendCode);

// ---- Limits and the supported form version --------------------------------------

// The feature bits allowed at a form version: 8: 0x001, 9: 0x017,
// 10: 0x077, 11: 0x0F7, 12: 0x1F7, 13: 0x3F7; every other value 0.
qint32 glFormVersionMask(qint32 formVersion);

// True when at least one of featureBits is allowed at glFormVersion.
bool gbFormVersionSupports(qint32 featureBits);

// The limit of the backend by glBackendRevision and glBackendGeneration;
// logs "Form version supported by backend " and the number.
qint32 mlGetBackendFormVersion();

// The limit of the session's script by glScriptTiv (1075 or more: 13),
// else by glBackendGeneration (5 or more: 13), else 10; logs
// "Form version supported by session " and the number.
qint32 mlGetSessionFormVersion();

// The limit of the form's VRC by glVrcTiv: 1700 or more 13, 1600 or more
// 12, else 11; logs "Form version supported by VRC " and the number.
qint32 mlGetVrcFormVersion();

// The smaller of a and b (b when they are equal).
qint32 mlMinLong(qint32 a, qint32 b);

} // namespace qme
