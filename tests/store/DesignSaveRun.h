#pragma once

// The run the design save tests share: the stored demo design loaded as the
// start-up loads it, shown in its tree, and the change set every case
// makes, with what a clean store of it leaves in the host.

#include "DesignBuilder.h"
#include "StoreTestSupport.h"
#include "model/Items.h"
#include "store/StoredRowsCheck.h"

#include <QtTest>

namespace qme::test {

// Where a store is made to fail.
enum class Fault {
    OpenAnswersZero, // the nth am_open_object_set answers 0
    OpenRefused, // the nth am_open_object_set is refused by the host
    SendRefused, // the nth execute.kirv.set applies nothing and answers 101
    CommitNotTaken, // the committing execute.kirv.set applies but answers 101
    TextInsertRefused, // the nth insert.kxadv302 answers 101
    TextUpdateRefused, // the nth update.kxadv302 answers 101
    TextUpdateHostError, // the nth update.kxadv302 is refused by the host
    CommandRowGone, // the row of a changed command was deleted in the host
    ReadBackNotDefined, // the nth am_define_full_query answers no query
    ReadBackFetchFails, // the nth am_query_fetch answers -1
};

// The slots and elements of the demo design that the change set touches.
constexpr qint32 kStatusSlot = 5; // dmord100.stat, in the overview
constexpr qint32 kDateSlot = 4; // dmord100.odat, moved into the details
constexpr qint32 kNoteSlot = 9; // dmord100.note, deleted
constexpr qint32 kItemSlot = 13; // dmord100.item
constexpr qint32 kDetailsGroup = 2; // dmgrp.det
constexpr qint32 kSessionCommand = 1; // sern 1
constexpr qint32 kGroupCommand = 2; // sern 2, on the details

class DesignSaveTest : public QObject
{
protected:
    // For cleanup(): the boxes checked and the host let go of.
    void cleanupRun()
    {
        if (m.platform)
            QVERIFY(m.platform->prompts.verifyAllShown());
        m.destroy();
    }

    // A fresh seeded host, the demo design loaded as the start-up loads it
    // and its tree built.
    bool startDemo(int bytesPerChar, ImageMode mode = ImageMode::Padded)
    {
        m.destroy();
        if (!m.create(bytesPerChar, DesignHostFixture::Contents::Seeded, mode) || !m.startHost()
            || !m.startUp())
            return false;
        m.buildTree();
        return !gbDesignChanged;
    }

    // The changes every case makes: a kxadv301 text and a kxadv302 text
    // with quotes, a field moved into another group, a new group under the
    // form holding a new field with a text, a deleted field and a form
    // command marked for deletion.
    void applyChangeSet()
    {
        NodeTree &tree = m.tree();

        tField &item = gaFields[size_t(kItemSlot)];
        item.sLanguageUnitExpression = q("a'b");
        item.bChanged = item.bChanged301 = true;

        tField &status = gaFields[size_t(kStatusSlot)];
        status.sInpRefExpr = q("x',y");
        status.bChanged = status.bChanged302 = true;

        tree.setParent(tree.node(gsFieldKey(kDateSlot)), tree.node(gsGroupKey(kDetailsGroup)));

        QString key;
        m_newGroup = glAddItem(QStringLiteral("group"), key);
        tGroup &group = gaGroups[size_t(m_newGroup)];
        group.sNodeKey = key;
        group.sLabelCode = QStringLiteral("dmgrp.new");
        Node *groupNode = tree.add(tree.node(gsGroupKey(0)), NodeTree::Last, key, group.sLabelCode);
        ++gaGroups[0].iNrOfSubGroups;

        m_newField = glAddItem(QStringLiteral("field"), key);
        tField &added = gaFields[size_t(m_newField)];
        added.sNodeKey = key;
        added.sFieldName = QStringLiteral("dmord100.ddat");
        // The domain and its lengths as the sheet sets them: those of the
        // order date, which has the same domain.
        const tField &date = gaFields[size_t(kDateSlot)];
        added.sDomainPackage = date.sDomainPackage;
        added.sDomainCode = date.sDomainCode;
        added.nDomainIndex = date.nDomainIndex;
        added.iMaxDispLen = date.iMaxDispLen;
        added.iMaxInpLen = date.iMaxInpLen;
        added.bLinkMaxDisplLenToDomain = date.bLinkMaxDisplLenToDomain;
        added.bLinkMaxInpLenToDomain = date.bLinkMaxInpLenToDomain;
        added.iFieldLength = date.iFieldLength;
        added.lControl = date.lControl;
        added.sInpRefExpr = q("n'ew");
        added.bChanged302 = true;
        tree.add(groupNode, NodeTree::Last, key, added.sFieldName);

        gDeleteItem(QStringLiteral("field"), kNoteSlot);
        tree.remove(gsFieldKey(kNoteSlot));

        tSpecificCommand &command = gaSpecificCommands[size_t(kGroupCommand)];
        command.lLinkId = -1;
        command.bChanged = true;

        gbDesignChanged = true;
    }

    // What a clean store of the change set leaves in the host, per bytes
    // per character.
    DesignRows cleanStoreRows(int bytesPerChar)
    {
        if (!m_cleanRows.contains(bytesPerChar)) {
            if (!startDemo(bytesPerChar))
                return {};
            applyChangeSet();
            if (!m.save())
                return {};
            m_cleanRows.insert(bytesPerChar, m.designRows());
        }
        return m_cleanRows.value(bytesPerChar);
    }

    DesignHostFixture m;
    QMap<int, DesignRows> m_cleanRows;
    qint32 m_newGroup = 0;
    qint32 m_newField = 0;
};

} // namespace qme::test

Q_DECLARE_METATYPE(qme::test::Fault)
