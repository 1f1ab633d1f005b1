#include "export/PreviewChecks.h"

#include "app/Form1.h"
#include "export/SaveRules.h"

QString PreviewWarning(const Form1& form)
{
    return SaveRules::SourceWarning(form.cards.model.SourcesPresent(), form.chkBMPUse[0]->Value(),
                                    form.chkBMPUse[1]->Value());
}

const QImage& ComposedCard(const Form1& form)
{
    return form.cards.card.Card().Image();
}
