#include "app/Form1.h"

void Form1::MENU_FILE_SAVEAS_Click()
{
}
