#include "export/PreviewChecks.h"

#include "app/Form1.h"
#include "export/SaveRules.h"

QString PreviewWarning(const Form1& form)
{
    const std::array<QString, 3> captions{form.frameIndex[0]->title(), form.frameIndex[1]->title(),
                                          form.frameIndex[2]->title()};
    return SaveRules::SourceWarning(captions, form.chkBMPUse[0]->Value(), form.chkBMPUse[1]->Value());
}

const QImage& ComposedCard(const Form1& form)
{
    return form.cards.card.Image();
}
