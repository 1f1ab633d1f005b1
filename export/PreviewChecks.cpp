#include "export/PreviewChecks.h"

#include "app/Form1.h"
#include "common/VolumeCalls.h"
#include "export/SaveRules.h"

QString PreviewWarning(const Form1& form)
{
    const std::array<QString, 3> captions{form.frameIndex[0]->title(), form.frameIndex[1]->title(),
                                          form.frameIndex[2]->title()};
    const QString folder = form.txtSDPATH->text();
    const auto fileThere = [&folder](const QString& file) { return VolumeCalls::PathExists(folder + file); };
    return SaveRules::NamedSourceWarning(SaveRules::PresentSources(captions), form.chkBMPUse[0]->Value(),
                                         form.chkBMPUse[1]->Value(), folder, fileThere);
}

const QImage& ComposedCard(const Form1& form)
{
    return form.cards.card.Image();
}
