#pragma once

// The editor's six enumerations (field types, zoom types, data alignments,
// label positions, data types and the link types of form commands) and
// their per-user cache.
//
// The cache lives in the settings store under the application
// kEnumCacheApplication and the user language, one section per enumeration,
// one setting per constant: key the value in decimal, setting the name
// filled with blanks to the width of kxadv401.ctnm, then the description.
// It is written only while it is incomplete and never refreshed.

namespace qme {

// Fills gaFieldTypes, gaZoomTypes, gaDataAlignments, gaLabelPositions,
// gaDataTypes and gaCommandTypes: from the cache when its marker (adv.adju,
// key "1") is set and every enumeration has a section there, otherwise from
// the host with one get.domains and one get.enum.set call, writing every
// constant fetched into the cache. When either call fails, or an answer
// ends before the records or constants it was counted for (logged), nothing
// is stored or cached (the next start asks again) and every array keeps
// only its empty element 0; the call path has shown a failed call. True
// when the enumerations were filled.
//
// Each constant sits at the index of its value, the data alignments at
// value - 1; a constant whose index falls outside 0 to 255 is logged and
// left out. "input.alone" is cached but left out of gaFieldTypes (it goes
// to gaUnlistedFieldTypes, for the check of a pasted design), and the
// alignment "none" takes the text of the label "qmadv301.link" as its
// description. An empty description becomes the name. Runs at start-up,
// before the design is loaded, with the busy pointer shown, and again where
// that fill was not complete (gFillEnumsWhereDue).
bool gENUM_FillEnums();

// Fills the enumerations again when their last fill missed a host answer
// (a lock, a refused call, an answer cut short, a text that stood in);
// nothing when it was complete. True when they are complete now.
bool gFillEnumsWhereDue();

} // namespace qme
