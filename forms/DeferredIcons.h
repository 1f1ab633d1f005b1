#pragma once

namespace forms {

// The application's style hands out its standard icons unread: each is read the first time
// it is drawn or measured. Qt's menu bar asks for one as it is made (for the button that
// shows only when the menus do not fit), and reading a picture through Qt looks through
// every image format plugin installed first. Call once, before any widget is made.
void DeferStandardIcons();

}
