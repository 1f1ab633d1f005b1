#pragma once
#include <QImage>
#include <QString>

class Form1;

// The warning that stops the preview from being written out (saved or copied): a source the
// card model does not hold, or no page chosen; "" when it may be written.
QString PreviewWarning(const Form1& form);

// The pixels that are written out: the card as it was last composed, which the preview shows.
const QImage& ComposedCard(const Form1& form);
