/*
 * Gathers typed pointers to a form's widgets, menus, actions and timer so that tests can drive and
 * inspect them. The constructor looks each one up once, by object name and type; a miss is
 * recorded as a non-fatal GoogleTest failure and leaves its pointer null, so the search goes on.
 * The browser panes are instead searched afresh at every call, which lets them follow later
 * changes to the window. All pointers are borrowed, so the form has to outlive this object.
 */
#pragma once
#include "forms/CheckBox.h"
#include "forms/DriveListBox.h"
#include "forms/Layouts.h"
#include "forms/PictureBox.h"
#include "forms/TextBox.h"
#include "services/BrowserPane.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <gtest/gtest.h>
#include <map>

namespace testsupport {

// The main window's controls, found by their names as Qt finds widgets: a control that
// lacks its name fails the test that looks for it.
struct Controls {
    // Leaves every pointer null, m_form included, so WebIE() must not be called on an object made
    // this way.
    Controls() = default;
    explicit Controls(const QWidget& form) : m_form(&form)
    {
        indexed(frameIndex, "frameIndex");
        driveSD = named<forms::DriveListBox>("driveSD");
        chk3DSSD = named<forms::CheckBox>("chk3DSSD");
        txtSDPATH = named<forms::TextBox>("txtSDPATH");
        cmdSDPATH = named<QPushButton>("cmdSDPATH");
        indexed(picBMP, "picBMP");
        indexed(chkBMPUse, "chkBMPUse");
        txtQRText = named<forms::MultiLineTextBox>("txtQRText");
        picPreview = named<forms::PictureBox>("picPreview");
        previewArea = named<forms::PreviewArea>("previewArea");
        txtLOG = named<QPlainTextEdit>("txtLOG");
        WinSockText = named<forms::TextBox>("WinSockText");
        Form1_TimerENDFLAG = named<QTimer>("Form1_TimerENDFLAG");
        MENU_FILE = named<QMenu>("MENU_FILE");
        MENU_FILE_SAVEAS = named<QAction>("MENU_FILE_SAVEAS");
        MENU_FILE_COPY = named<QAction>("MENU_FILE_COPY");
        MENU_FILE_END = named<QAction>("MENU_FILE_END");
        MENU_HELP = named<QMenu>("MENU_HELP");
        MENU_HELP_HELP = named<QAction>("MENU_HELP_HELP");
        MENU_HELP_WWW = named<QAction>("MENU_HELP_WWW");
        MENU_HELP_VERSION = named<QAction>("MENU_HELP_VERSION");
    }

    // The browser panes by their indexes, as many as the window holds now.
    std::map<int, services::BrowserPane*> WebIE() const
    {
        std::map<int, services::BrowserPane*> panes;
        // Of two panes with the same index, the one found later replaces the earlier.
        for (services::BrowserPane* pane : m_form->findChildren<services::BrowserPane*>(QStringLiteral("WebIE")))
            panes[pane->Index()] = pane;
        return panes;
    }

    std::array<QGroupBox*, 4> frameIndex{};
    forms::DriveListBox* driveSD = nullptr;
    forms::CheckBox* chk3DSSD = nullptr;
    forms::TextBox* txtSDPATH = nullptr;
    QPushButton* cmdSDPATH = nullptr;
    std::array<forms::PictureBox*, 3> picBMP{};
    std::array<forms::CheckBox*, 2> chkBMPUse{};
    forms::MultiLineTextBox* txtQRText = nullptr;
    forms::PictureBox* picPreview = nullptr;
    forms::PreviewArea* previewArea = nullptr;
    QPlainTextEdit* txtLOG = nullptr;
    forms::TextBox* WinSockText = nullptr;
    QTimer* Form1_TimerENDFLAG = nullptr;
    QMenu* MENU_FILE = nullptr;
    QAction* MENU_FILE_SAVEAS = nullptr;
    QAction* MENU_FILE_COPY = nullptr;
    QAction* MENU_FILE_END = nullptr;
    QMenu* MENU_HELP = nullptr;
    QAction* MENU_HELP_HELP = nullptr;
    QAction* MENU_HELP_WWW = nullptr;
    QAction* MENU_HELP_VERSION = nullptr;

private:
    template <typename Control>
    Control* named(const char* name) const
    {
        // Type and name must both match, at any depth below the form: a control with the right
        // name but another class counts as missing.
        auto* found = m_form->findChild<Control*>(QLatin1String(name));
        if (!found)
            ADD_FAILURE() << "no control named " << name;
        return found;
    }

    // The members of a control array, by the index each carries.
    template <typename Control, std::size_t N>
    void indexed(std::array<Control*, N>& members, const char* name) const
    {
        for (Control* found : m_form->findChildren<Control*>(QLatin1String(name))) {
            // A control without the property yields an invalid QVariant, whose toInt() is 0, so it
            // lands in slot 0.
            const int index = found->property("Index").toInt();
            // For picBMP, N is 3: indexes 0 to 2 are stored, while 3 or -1 is passed over without
            // a failure.
            if (index >= 0 && std::size_t(index) < N)
                members[std::size_t(index)] = found;
        }
        // Gaps are looked for only after the whole search, since controls may be found in any
        // index order.
        for (std::size_t i = 0; i < N; ++i) {
            if (!members[i])
                ADD_FAILURE() << "no control named " << name << " with index " << i;
        }
    }

    const QWidget* m_form = nullptr;
};

}
