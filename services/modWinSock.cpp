/*
 * Both calls ignore the form and simply report success.
 */
#include "services/modWinSock.h"

#include "app/Form1.h"

namespace modWinSock {

bool StartWinSock(Form1&)
{
    return true;
}

bool CleanupWinSock(Form1&)
{
    return true;
}

}
