#pragma once
#include <QImage>
#include <QString>
#include <chrono>
#include <functional>

namespace forms {
class MessageBoxes;
}

// The composed card onto the clipboard as an image: the same pixels the save command
// writes, under the same conditions and with the same warnings. Once copied, note tells
// the user so for a while.
void CopyCard(forms::MessageBoxes& messages, const QString& warning, const QImage& card,
              const std::function<void(const QString& text, std::chrono::seconds time)>& note);
