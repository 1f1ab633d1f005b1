#include "export/PreviewChecks.h"

#include "app/Form1.h"
#include "common/VolumeCalls.h"
#include "export/SaveRules.h"

QString PreviewWarning(const Form1& form)
{
    const QString& folder = form.cards.model.FolderText();
    const auto fileThere = [&folder](const QString& file) { return VolumeCalls::PathExists(folder + file); };
    return SaveRules::NamedSourceWarning(form.cards.model.SourcesPresent(), form.chkBMPUse[0]->Value(),
                                         form.chkBMPUse[1]->Value(), folder, fileThere);
}

const QImage& ComposedCard(const Form1& form)
{
    return form.cards.card.Card().Image();
}
