/*
 * Change and click handlers of Form1, most of which hand over to the one RefreshPreview() here.
 */
#include "app/Form1.h"

void Form1::RefreshPreview()
{
}

void Form1::driveSD_Change()
{
    RefreshPreview();
}

void Form1::chk3DSSD_Click()
{
    RefreshPreview();
}

void Form1::cmdSDPATH_Click()
{
}

void Form1::chkBMPUse_Click(int)
{
    RefreshPreview();
}

void Form1::txtQRText_Change()
{
    RefreshPreview();
}
