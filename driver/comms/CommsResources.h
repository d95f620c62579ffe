#pragma once
// The communications component's own resources: the templates of its selection dialogs. They
// belong to the library; the dialogs run with the library as the resource module.
#include "platform/afx/Resource.h"

enum : UINT {
    IDD_SELECT_USB_DEVICE = 2000,
    IDC_USB_DEVICE_LIST = 2002,
    IDC_USB_REFRESH = 2003,
    IDC_USB_DEVICE_COUNT = 2004,
    IDD_SELECT_COM_PORT = 2003,
    IDC_COM_PORT_LIST = 2007,
    IDC_BAUD_RATE = 2008,
    IDC_COM_REFRESH = 2009,
    IDD_SELECT_INTERFACE_TYPE = 2005,
    IDC_STANDARD_SERIAL = 2010,
    IDC_INTERFACE_USB = 2011,
    IDS_SCANNING_ELSEWHERE = 2100,
    IDS_ERROR_CAPTION = 2101,
    IDS_ONE_USB_DEVICE = 2102,
    IDS_USB_DEVICES = 2103,
};

const platform::ResourceTable& CommsResourceTable();
// The module whose resources the dialogs use: the one this component is linked into.
HINSTANCE CommsResourceModule();
