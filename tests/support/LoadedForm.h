#pragma once
#include "app/Form1.h"
#include "tests/support/Controls.h"
#include "tests/support/Scripted.h"

#include <QSignalSpy>

namespace testsupport {

// The window of one run over an application folder, after its start-up, and its controls.
struct LoadedForm {
    explicit LoadedForm(const QString& exePath) : form(scripted.platform, exePath) { form.Form_Load(); }
    // Lets the end-flag timer carry out an exit requested before.
    bool waitForUnload()
    {
        QSignalSpy finished(&form, &Form1::UnloadFinished);
        return form.Unloaded() || finished.wait(2000);
    }
    ScriptedPlatform scripted;
    Form1 form;
    Controls ui{form};
};

}
