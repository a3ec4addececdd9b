#pragma once

// The marks by which the property sheet decides whether it shows a box. A
// press of OK, Next or Previous, a store or a page switch shows at most one
// box for one thing it has to say: each mark notes that a box of the same
// press, store or command has said it already.
//
// The sheet's own marks, held by the sheet (PropertySheet::m_boxMarks), are
// those of SheetBoxMarks below. Beside them the sheet reads the marks that
// hold for the command running only (CommandMark, model/CommandScope.h):
// - DictionaryInUseTold: the in-use box was shown; the store adds no box
//   that nothing was stored (mTellNotStored), and a box left for a storing
//   button whose check showed it gives the click that ends the press the
//   same answer (sClickAfterInUse);
// - DomainRefusalTold and LoadRemovalTold (gbDomainRefusalToldInCommand,
//   store/DomainFetchers.h; gbLoadRemovalToldInCommand, model/Items.h): the
//   box that names the domain or the name was shown; the store adds no box
//   that nothing was stored;
// - LabelSizeSoUnknownTold and LabelSizeMoUnknownTold: the warning that the
//   label does not exist in the size given was shown for that size
//   (warnUnknownSize, properties/LabelSupport.h); a code's check and the
//   label page it then shows say it once, and a box left for a storing
//   button carries the MO size's mark to the click (sClickAfterMoSizeTold);
// - HostAnswerMissed: a host answer of the command was no real one; a page
//   shown for a refused box then looks nothing up (bPageForRefusedBox).

#include <QString>

namespace qme {

struct SheetBoxMarks
{
    // The store running has refused with a box of its own that says why:
    // no second box says that nothing was stored. Cleared as a store
    // begins.
    bool bNotStoredTold = false;
    // A refused box is being brought forward with its page. When a host
    // answer of the command was missed, the refusal has had its one answer
    // (the host's failure told): the label page shown for it does not look
    // the label up again, which could only add a box the run without the
    // failure does not show. The next switch or OK looks it up.
    bool bPageForRefusedBox = false;
    // The button (OK, Next, Previous) whose press took the focus from a box
    // whose check then met the dictionary in use: the click that ends the
    // same press is part of that answer.
    QString sClickAfterInUse;
    // The same for a box whose check told that the field's MO label does
    // not exist in its size: the store of the same press, refusing that
    // size, does not tell it a second time.
    QString sClickAfterMoSizeTold;
};

} // namespace qme
