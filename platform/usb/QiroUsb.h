#pragma once
// The USB kernel-driver stand-in: "\\.\QiroUsbN" opens the device attached as instance N. Its
// control codes, overlapped pipe transfers and the service's Enum key behave as the driver library
// expects. Devices are backends (platform/usb/UsbDevice.h); the simulated emulator is attached as
// instance 0 by default (environment ZOR_USB=sim, the default, or none).
#include <functional>
#include <memory>
#include <string>

#include "platform/usb/UsbDevice.h"
#include "platform/win/WinTypes.h"

#define IOCTL_QIROUSB_GET_DEVICE_DESCRIPTOR 0x80002000u
#define IOCTL_QIROUSB_GET_CONFIG_DESCRIPTOR 0x80002004u
#define IOCTL_QIROUSB_PIPE_ASSIGNMENT 0x80002008u
#define IOCTL_QIROUSB_VENDOR_REQUEST 0x80002010u
#define IOCTL_QIROUSB_GET_STRING_DESCRIPTOR 0x80002014u
#define IOCTL_QIROUSB_READ_PIPE(pipe) (0x80002018u + 4u * (pipe))
#define IOCTL_QIROUSB_WRITE_PIPE(pipe) (0x80002090u + 4u * (pipe))

namespace platform::usb {

inline constexpr int kMaxInstances = 32;
inline constexpr char kEnumKey[] = "SYSTEM\\CurrentControlSet\\Services\\QiroUsb\\Enum";

// Attaches a device as driver instance `instance` (0 to 31); the Enum key lists it from now on under
// "USB\VID_xxxx&PID_xxxx\<instanceId>". False when the instance is taken or out of range.
bool AttachDevice(int instance, std::shared_ptr<UsbDevice> device, const std::string& instanceId);
// Surprise removal: the device leaves the Enum key, its pending transfers end with
// ERROR_DEVICE_NOT_CONNECTED and every later request on its open handles fails.
void RemoveDevice(int instance);
// Unplugs the device of `instance` after it has taken `transfers` more host-to-device transfers
// (0: now); the transfer that finds it gone fails as a removal does. False without a device there.
bool UnplugAfter(int instance, long transfers);
// Attaches again, under the same instance id, the device `instance` last lost. False when there is
// none or the instance holds a device.
bool PlugBack(int instance);
std::shared_ptr<UsbDevice> DeviceAt(int instance);

using DeviceFactory = std::function<std::shared_ptr<UsbDevice>()>;
// The embedded default backend; the simulator registers itself here when the platform loads.
// Answers the factory it replaces.
DeviceFactory SetDefaultDeviceFactory(DeviceFactory factory);
// Attaches the default device as instance 0 unless ZOR_USB=none or that was done already.
void EnsureDefaultDevices();
// Tests: detaches every device and forgets the default attachment (it comes back at next use).
void ResetDevices();

} // namespace platform::usb
