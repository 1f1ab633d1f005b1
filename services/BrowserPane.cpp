#include "services/BrowserPane.h"

namespace services {

BrowserPane::BrowserPane(int index, QWidget* parent) : QWidget(parent), m_index(index)
{
    setFocusPolicy(Qt::NoFocus);
}

}
