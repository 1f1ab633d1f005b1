#include "app/Form1.h"

void Form1::MENU_HELP_HELP_Click()
{
}

void Form1::MENU_HELP_WWW_Click()
{
}

void Form1::MENU_HELP_VERSION_Click()
{
}

void Form1::txtLOG_MouseMove(int, int, float, float)
{
}
