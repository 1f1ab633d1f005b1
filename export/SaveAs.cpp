/*
 * Runs saving the preview as a small state machine: each step does one thing and returns the step
 * to take next, until End. The picture is first written to a scratch bitmap, which is then
 * converted to PNG or copied as BMP, depending on the target's extension. A refused overwrite or a
 * failed write leads back to the save dialog, while cancelling ends the run. The steps share the
 * target path, the path confirmed for overwriting and the caller's dialog folder.
 */
#include "export/SaveAs.h"

#include "core/common/AppPaths.h"
#include "core/common/Constants.h"
#include "core/common/FailureReason.h"
#include "core/common/Files.h"
#include "core/common/SafeWrite.h"
#include "core/common/VersionTag.h"
#include "export/SaveFiles.h"
#include "core/SaveRules.h"
#include "export/SaveDialog.h"
#include "export/BmpToPng.h"
#include "forms/MousePointer.h"
#include "forms/Platform.h"

#include <utility>

using forms::setMousePointer;
using forms::vbDefault;
using forms::vbHourglass;

namespace {

const QString DefaultFileName = QStringLiteral("SQ4GCARD.png");

// Two description and pattern pairs with a NUL after each of the four texts, the last included,
// which is the form ShowSaveDialog takes.
const QString SaveFilter = QStringLiteral("PNGファイル(*.png)") + QChar(0) + QStringLiteral("*.png") + QChar(0) +
                           QStringLiteral("全てのファイル(*.*)") + QChar(0) + QStringLiteral("*.*") + QChar(0);

// The blank line between text and target comes from the two line breaks.
QString withTarget(const QString& text, const QString& target)
{
    return text + Constants::CRLF + Constants::CRLF + target;
}

// One run of the save-as command: validation, then the loop around the save dialog.
class SaveAsCommand {
public:
    explicit SaveAsCommand(SaveAsWindow window) : m_window(std::move(window)), m_title(ProgramTitle()) {}

    // Retries go round this loop instead of calling each other, so any number of failed attempts
    // uses no more stack.
    void Run()
    {
        State state = Validate;
        while (state != End)
            state = step(state);
    }

private:
    enum State { Validate, Prepare, AskForName, TakeName, CheckExisting, WriteTemporary, ChooseFormat, SaveAsBmp, ReportSuccess, End };

    State step(State state)
    {
        switch (state) {
        case Validate: return validate();
        case Prepare: return prepare();
        case AskForName: return askForName();
        case TakeName: return takeName();
        case CheckExisting: return checkExisting();
        case WriteTemporary: return writeTemporary();
        case ChooseFormat: return chooseFormat();
        case SaveAsBmp: return saveAsBmp();
        case ReportSuccess: return reportSuccess();
        case End: break;
        }
        return End;
    }

    int msgBox(const QString& prompt, int style) { return msgBox(prompt, style, m_title); }
    int msgBox(const QString& prompt, int style, const QString& title)
    {
        return m_window.platform.messages.MsgBox(prompt, style, title);
    }

    // A reference to the caller's own string: what the steps assign here is still there when the
    // command runs again.
    QString& strSaveDlg() { return m_window.strSaveDlg; }
    // The same path for each attempt: writeTemporary fills the file, and chooseFormat or saveAsBmp
    // reads it afterwards, so those two must not run before it.
    QString temporaryFile() const { return m_window.paths.tempFolder + Constants::TempBitmapFile; }

    State validate()
    {
        if (m_window.warning.isEmpty())
            return Prepare;
        msgBox(m_window.warning, forms::vbOKOnly | forms::vbExclamation);
        return End;
    }

    // The stored folder is looked up just while the caller's string is empty; later runs start
    // where the dialog was last used. The name is appended without a separator, so the folder has
    // to end in "/": "/a/" gives "/a/SQ4GCARD.png".
    State prepare()
    {
        if (strSaveDlg().isEmpty())
            strSaveDlg() = modCmSave::FirstSaveFolder(m_window.paths.saveFolder);
        m_target = strSaveDlg() + DefaultFileName;
        return AskForName;
    }

    // Proposes the file name of m_target, which after a failure or a refused overwrite is the name
    // last tried, with any ".bmp" it gained. Cancelling leaves m_target as it was and ends the
    // run.
    State askForName()
    {
        setMousePointer(vbDefault);
        const QString chosen = modCmSave::ShowSaveDialog(
            m_window.platform.saveDialog, m_window.owner, SaveFilter, strSaveDlg(), SaveRules::FileNamePart(m_target),
            QStringLiteral("プレビューのギルドカード画像に名前を付けて保存 - ") + VersionTag());
        if (chosen.isEmpty())
            return End;
        m_target = chosen;
        return TakeName;
    }

    // Settles the path before checkExisting looks at it, so that the question names the file with
    // its added extension: "/a/card" becomes "/a/card.bmp". The folder is kept with its trailing
    // "/", as prepare needs it, even if the save fails later.
    State takeName()
    {
        setMousePointer(vbHourglass);
        strSaveDlg() = SaveRules::FolderPart(m_target);
        m_target = SaveRules::WithBmpWhenDotless(m_target);
        // A Yes given for an earlier name must not count for this one.
        m_confirmedTarget.clear();
        return CheckExisting;
    }

    // Yes records the exact path agreed to and goes on, No asks for another name, and Cancel ends
    // the run. The second button, No, is the default, so a hasty Enter overwrites nothing.
    State checkExisting()
    {
        if (!PathFileExists(m_target))
            return WriteTemporary;
        setMousePointer(vbDefault);
        const QString question = m_target + Constants::CRLF + Constants::CRLF + QStringLiteral("は既に存在します。") +
                                 Constants::CRLF + QStringLiteral("上書きしてもいいですか？");
        switch (msgBox(question, forms::vbYesNoCancel | forms::vbExclamation | forms::vbDefaultButton2,
                       m_title + QStringLiteral(" - 上書き確認"))) {
        case forms::vbYes: m_confirmedTarget = m_target; return WriteTemporary;
        case forms::vbNo: return AskForName;
        default: return End;
        }
    }

    // A temporary bitmap that cannot be written ends this attempt with the format's own
    // error, so that a stale one of an earlier attempt is never taken for the preview.
    State writeTemporary()
    {
        setMousePointer(vbHourglass);
        if (SaveFiles::SavePicture(m_window.card, temporaryFile()))
            return ChooseFormat;
        setMousePointer(vbDefault);
        // The format has not been asked for yet, so the name alone picks the message: "card.png"
        // gives the PNG text, "card.jpg" the BMP one.
        showFailure(SaveRules::IsPng(m_target) ? PngFailure : BmpFailure);
        return AskForName;
    }

    // A name ending in ".png" is converted without a question, under the very path checkExisting
    // looked at. With any other ending the user is asked whether a BMP is wanted; No goes back to
    // the dialog for a different name.
    State chooseFormat()
    {
        setMousePointer(vbDefault);
        if (SaveRules::IsPng(m_target)) {
            if (modImgCtl_Util::ConvertBmpToPng(m_target, temporaryFile(), 0))
                return ReportSuccess;
            showFailure(PngFailure);
            return AskForName;
        }
        switch (msgBox(QStringLiteral("BMPとして保存しますか？"),
                       forms::vbYesNoCancel | forms::vbQuestion | forms::vbDefaultButton2)) {
        case forms::vbYes: return SaveAsBmp;
        case forms::vbNo: return AskForName;
        default: return End;
        }
    }

    // Only the file whose overwriting the user confirmed is replaced; a name that gains
    // ".bmp" here may reach another existing file, which is left alone.
    State saveAsBmp()
    {
        m_target = SaveRules::WithBmpExtension(m_target);
        // If "card.jpg" was confirmed, the target is now "card.jpg.bmp": the paths differ, and the
        // copy fails should that file exist. A confirmed "card.bmp" is unchanged and may be
        // replaced.
        const bool confirmed = !m_confirmedTarget.isEmpty() && m_target == m_confirmedTarget;
        if (SaveFiles::CopyFile(temporaryFile(), m_target, !confirmed))
            return ReportSuccess;
        showFailure(BmpFailure);
        return AskForName;
    }

    // The folder is stored for the next start here alone, so a folder where no save succeeded is
    // not remembered.
    State reportSuccess()
    {
        modCmSave::RememberSaveFolder(strSaveDlg());
        msgBox(withTarget(QStringLiteral("保存しました。"), m_target), forms::vbOKOnly | forms::vbInformation);
        setMousePointer(vbDefault);
        return End;
    }

    // The system's reason for a failed write goes on a line of its own below the target. A
    // failure that no write gave (a scratch bitmap that cannot be read back) has none: the
    // last write then is the scratch bitmap's, which succeeded.
    enum Failure { PngFailure, BmpFailure };
    // Leaves m_target unchanged, so that the dialog the callers return to can propose the same
    // name again.
    void showFailure(Failure failure)
    {
        const QString text = failure == PngFailure ? QStringLiteral("PNGの変換に失敗しました。")
                                                   : QStringLiteral("BMPの保存に失敗しました。");
        QString prompt = withTarget(text, m_target);
        const QString reason = FailureReasonLine(SafeWrite::LastError());
        if (!reason.isEmpty())
            prompt += Constants::CRLF + reason;
        msgBox(prompt, forms::vbOKOnly | forms::vbCritical);
    }

    // Holds references to the caller's platform, paths, folder string and card, which must all
    // outlive Run.
    SaveAsWindow m_window;
    const QString m_title;
    QString m_target;
    // Empty while no overwrite has been agreed to for the current name.
    QString m_confirmedTarget;
};

}

void SaveAs(SaveAsWindow window)
{
    SaveAsCommand(std::move(window)).Run();
}
