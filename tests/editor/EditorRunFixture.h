#pragma once

// The editor opened in-process on the demo form against a simulated host
// with a fresh dictionary made from the seed: the production message and
// text services, scripted prompts and scripted host sessions, and a program
// end that is recorded instead of ending the test. The tests of Save, Exit
// and Start session share it.
//
// Header only, for the test executables of this folder.

#include "HostStartupReset.h"
#include "PlatformDoubles.h"
#include "VemoDictionaryFixture.h"
#include "clipboard/globals.h"
#include "editor/MainWindow.h"
#include "host/ClassFactory.h"
#include "host/CommandLine.h"
#include "host/HostTexts.h"
#include "host/Kirv.h"
#include "host/ModelHostBridge.h"
#include "host/globals.h"
#include "layout/ModelessErrors.h"
#include "model/MessageService.h"
#include "model/ModelHostServices.h"
#include "model/SavePreparation.h"
#include "model/TextSource.h"
#include "model/globals.h"
#include "store/StoreHooks.h"
#include "vemosim/CatalogueAnswers.h"
#include "vemosim/KirvService.h"
#include "vemosim/ScriptedProvider.h"
#include "vemosim/VemoSimulator.h"

#include "model/Items.h"
#include "platform/NodeTree.h"
#include "platform/NodeTreeView.h"

#include <QApplication>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace qme::test {

// The demo command line with a mode letter (" " for normal editing).
inline QString demoLine(const QString &mode)
{
    return QStringLiteral("dm ord 1110m0001 2   2 D01  00      dmord100 1,%1,Sales orders,erp,%1,2020")
        .arg(mode);
}

// The keys of the demo form's design rows, in the dictionary's key order
// (clan, cpac, vers, rele, cust, cmod, cfrm).
inline const QVariantList kDemoDesignKey {QStringLiteral("2"),   QStringLiteral("dm"),
                                          QStringLiteral("D01"), QStringLiteral("00"),
                                          QString(),             QStringLiteral("ord"),
                                          QStringLiteral("1110m0001")};

// The call texts of a host's call log from entry `from` on whose function
// is one of functions (all when empty), in order; LinkState and Quit as
// "LinkState <value>" and "Quit".
inline QStringList callTexts(const sim::VemoSimulator &host, const QStringList &functions = {},
                             qsizetype from = 0)
{
    QStringList texts;
    const QList<sim::CallLogEntry> &log = host.callLog();
    for (qsizetype i = from; i < log.size(); ++i) {
        const sim::CallLogEntry &e = log.at(i);
        QString text;
        QString function;
        if (e.kind == sim::CallLogEntry::Kind::LinkState) {
            text = QStringLiteral("LinkState %1").arg(e.value);
            function = QStringLiteral("LinkState");
        } else if (e.kind == sim::CallLogEntry::Kind::Quit) {
            text = function = QStringLiteral("Quit");
        } else if (e.kind == sim::CallLogEntry::Kind::ExecFunction) {
            text = e.callText;
            function = e.callText.left(e.callText.indexOf(QLatin1Char('(')));
        } else {
            continue;
        }
        if (functions.isEmpty() || functions.contains(function))
            texts << text;
    }
    return texts;
}

// The production services a started editor reaches the host through: the
// text source and the message service that fetch host texts, and the
// model's bridge to the host with the store's hooks.
class HostServices
{
public:
    void install()
    {
        m_texts = std::make_unique<HostTextSource>();
        installTextSource(m_texts.get());
        m_messages = std::make_unique<HostTextMessageService>();
        installMessageService(m_messages.get());
        m_bridge = std::make_unique<ModelHostBridge>();
        gInstallStoreHooks(*m_bridge);
        installModelHostServices(m_bridge.get());
    }

    void uninstall()
    {
        installModelHostServices(nullptr);
        installMessageService(nullptr);
        installTextSource(nullptr);
        m_bridge.reset();
        m_messages.reset();
        m_texts.reset();
    }

private:
    std::unique_ptr<HostTextSource> m_texts;
    std::unique_ptr<HostTextMessageService> m_messages;
    std::unique_ptr<ModelHostBridge> m_bridge;
};

// Both class names the program asks for the host by, made by creator.
inline void registerHostClasses(const AutomationCreator &creator)
{
    registerAutomationClass(QStringLiteral("Vemo.Application"), creator);
    registerAutomationClass(QStringLiteral("Vemo.Simulator"), creator);
}

inline void unregisterHostClasses()
{
    unregisterAutomationClass(QStringLiteral("Vemo.Application"));
    unregisterAutomationClass(QStringLiteral("Vemo.Simulator"));
}

class EditorRunFixture
{
public:
    // Everything but the window. False, with the reason in reason(), when
    // the dictionary cannot be made.
    bool setUp()
    {
        resetHostStartupGlobals();
        gResetKirvModule();
        platform = std::make_unique<TestPlatform>();
        m_services.install();
        if (!dictionary.create(1, sim::test::VemoDictionaryFixture::Contents::Seeded)) {
            m_reason = dictionary.reason();
            return false;
        }
        sessions = std::make_shared<sim::ScriptedProvider>();
        const AutomationCreator creator = [this](QString *) -> std::shared_ptr<IVemoApplication> {
            sim::VemoSimulator::Config config = dictionary.config();
            config.sessionProvider = sessions;
            host = std::make_shared<sim::VemoSimulator>(config);
            return host;
        };
        registerHostClasses(creator);
        ends.clear();
        gbDesignChanged = false;
        gbPreviewLayout = false;
        gbStylesheetWritten = false;
        giDebugXmlCount = 0;
        glObjectSet = 0;
        return true;
    }

    // The window first, then the services it used; every window gone.
    void tearDown()
    {
        window.reset();
        unregisterHostClasses();
        resetHostStartupGlobals();
        gResetKirvModule();
        host.reset();
        sessions.reset();
        dictionary = sim::test::VemoDictionaryFixture();
        m_services.uninstall();
        gbDesignChanged = false;
        gbPreviewLayout = false;
        gbStylesheetWritten = false;
        glObjectSet = 0;
        gbLogging = false;
        gaIconFiles.clear();
        platform.reset();
    }

    QString reason() const { return m_reason; }

    // Makes the main window, installs it and runs its start-up on the demo
    // line with that mode letter. The window stays in `window`.
    frm_QuillmarEditor &open(const QString &mode = QStringLiteral(" "))
    {
        return openLine(demoLine(mode));
    }
    // The same on another command line.
    frm_QuillmarEditor &openLine(const QString &line)
    {
        setCommandLineSource([line] { return line; });
        window = std::make_unique<frm_QuillmarEditor>([this](int code) { ends << code; });
        installMainWindowServices(window.get());
        window->Form_Load();
        return *window;
    }

    // The call texts of the host's call log from entry `from` on whose
    // function is one of functions (all when empty), in order.
    QStringList calls(const QStringList &functions = {}, qsizetype from = 0) const
    {
        return callTexts(*host, functions, from);
    }

    // Where the call log stands now, for calls(..., from).
    qsizetype callMark() const { return host->callLog().size(); }

    // The demo form's rows of a design table (or those of another form of
    // its module), in key order.
    QList<QVariantMap> rows(const QString &table, const QString &form = QString()) const
    {
        QVariantList key = kDemoDesignKey;
        if (!form.isEmpty())
            key.last() = form;
        QList<QVariantMap> found;
        dictionary.shared()->select(table, key, &found);
        return found;
    }

    // The row of a field slot in kxadv301 or kxadv308; empty when none.
    QVariantMap fieldRow(const QString &table, qint32 slot, const QString &form = QString()) const
    {
        for (const QVariantMap &row : rows(table, form)) {
            if (row.value(QStringLiteral("sequ")).toLongLong() == slot)
                return row;
        }
        return {};
    }

    // The last dump the host kept of the demo form; empty when none.
    QString lastDump() const
    {
        return sim::CatalogueAnswers::of(*host)->runtimeFormDump(
            QStringLiteral("2"), QStringLiteral("dm"), QStringLiteral("ord"),
            QStringLiteral("1110m0001"), QStringLiteral("D01"), QStringLiteral("00"), QString());
    }

    sim::KirvService &kirv() const { return *sim::KirvService::of(*host); }

    // Every row of the demo form (or of another form of its module) in the
    // design tables, one text per row, for comparing the dictionary before
    // and after.
    QStringList designRows(const QString &form = QStringLiteral("1110m0001")) const
    {
        QStringList all;
        for (const char *table : {"kxadv315", "kxadv301", "kxadv302", "kxadv308", "kxadv316"}) {
            QSqlQuery query(dictionary.shared()->database());
            // The table names are this list's own.
            query.prepare(QStringLiteral("SELECT * FROM %1 WHERE cpac = 'dm' AND cmod = 'ord' AND "
                                         "cfrm = ? ORDER BY 1, 2, 3, 4, 5, 6, 7, 8")
                              .arg(QLatin1String(table)));
            query.addBindValue(form);
            query.exec();
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i)
                    values << query.value(i).toString();
                all << QLatin1String(table) + QLatin1Char(' ') + values.join(QLatin1Char('|'));
            }
        }
        return all;
    }

    // The text of a host message or question of the tools package in the
    // user language, as the seed holds it.
    QString hostText(const QString &code) const
    {
        QSqlQuery query(dictionary.shared()->database());
        query.prepare(QStringLiteral("SELECT mess FROM kxadv450 WHERE clan = '2' AND cpac = 'kx' "
                                     "AND cmes = ? UNION ALL SELECT ques FROM sim_questions "
                                     "WHERE clan = '2' AND cpac = 'kx' AND cque = ?"));
        query.addBindValue(code);
        query.addBindValue(code);
        if (!query.exec() || !query.next())
            return QString();
        return query.value(0).toString();
    }

    // A text with its "%s" places filled in turn.
    static QString filled(QString text, const QStringList &parameters)
    {
        for (const QString &p : parameters) {
            const qsizetype at = text.indexOf(QStringLiteral("%s"));
            if (at < 0)
                break;
            text.replace(at, 2, p);
        }
        return text;
    }

    // Expects the box of a host message or question with its style.
    void expectHostBox(const QString &code, int style, int answer = vbOK,
                       const QStringList &parameters = {})
    {
        platform->prompts.expectMessage(filled(hostText(code), parameters), style, answer);
    }

    // The box the field limit shows.
    static QString tooManyFields(qint32 count)
    {
        return QStringLiteral("Form contains too many fields (%1); Maximum allowed 999").arg(count);
    }

    // Adds fields to the end of the details group until the design holds
    // total active fields, each as the insert command makes one: a new
    // slot and its node after the last. The model has room for all of them
    // beforehand, so that no reserve runs out.
    static void growDesignTo(frm_QuillmarEditor &w, qint32 total)
    {
        qint32 active = 0;
        for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot)
            active += gaFields[size_t(slot)].lFieldId > 0 ? 1 : 0;
        const size_t room = gaFields.size() + size_t(total - active) + 10;
        while (gaFields.size() < room) {
            tField free;
            free.lFieldId = -1;
            gaFields.push_back(free);
        }
        w.mSelectNode(w.tvwGroups().node(QStringLiteral("g_2"))->lastChild());
        // The view follows the tree again once the fields are in: a view
        // that measures its rows at every insert makes a thousand inserts slow.
        w.tvwGroupsView()->setNodeTree(nullptr);
        for (; active < total; ++active) {
            QString key;
            qint32 slot = glAddItem(QStringLiteral("field"), key);
            tField &f = gaFields[size_t(slot)];
            f.sFieldName = QStringLiteral("label.only");
            f.sLabelCode = QStringLiteral("dmhdg.det");
            f.iLabelLengthSO = 13;
            w.mInsertFieldNode(slot);
        }
        w.tvwGroupsView()->setNodeTree(&w.tvwGroups());
        gbDesignChanged = true;
    }

    // The slot of the first live field of the design whose name is name;
    // -1 when there is none.
    static qint32 slotOf(const QString &name)
    {
        for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
            if (gaFields[size_t(slot)].lFieldId > 0 && gaFields[size_t(slot)].sFieldName == name)
                return slot;
        }
        return -1;
    }

    // A change as the property sheet makes it: the member, its table's
    // change flag, the record's and the design's.
    static void toggleMandatory(qint32 slot)
    {
        tField &f = gaFields[size_t(slot)];
        f.bMandatoryInput = !f.bMandatoryInput;
        f.bChanged = true;
        f.bChanged301 = true;
        gbDesignChanged = true;
    }

    std::unique_ptr<TestPlatform> platform;
    sim::test::VemoDictionaryFixture dictionary;
    std::shared_ptr<sim::ScriptedProvider> sessions;
    std::shared_ptr<sim::VemoSimulator> host;
    std::unique_ptr<frm_QuillmarEditor> window;
    // Exit codes the program ended with, in order.
    QList<int> ends;

private:
    HostServices m_services;
    QString m_reason;
};

} // namespace qme::test
