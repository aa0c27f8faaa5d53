#pragma once

namespace hx {

class ConfigDocument;
class DeviceContext;
class PlatformServices;
class ProgressPanel;
class NetworkDescription;

// What a dialog may work with, handed down by whoever builds the windows:
// the document, the platform services, the device access, the network that
// the object browsers show, and the progress panel that operations started
// from a dialog report to. A dialog tells the main window what the user did
// through its signals and hooks, never by reaching into it.
struct DialogContext {
    ConfigDocument &document;
    PlatformServices &platform;
    DeviceContext &device;
    ProgressPanel &progress;
    const NetworkDescription *network = nullptr;
};

} // namespace hx
