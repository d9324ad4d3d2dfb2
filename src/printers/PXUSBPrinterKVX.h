#pragma once

// The printer family's printer object. This file holds its creation and destruction (which carry the
// device-information dictionary across the printer's re-enumeration through the class-wide registry)
// and the USB ID sets it drives; the family's protocol work lives in files beside it and overrides the
// hooks of PXUSBPrinter (getDeviceCustomInfo, printerReply, image).

#include "printers/PXUSBPrinter.h"

class PXUSBPrinterKVX : public PXUSBPrinter {
    Q_OBJECT
    Q_PROPERTY(bool updateInProgress READ updateInProgress WRITE setUpdateInProgress NOTIFY updateInProgressChanged)

public:
    // initWithInterfaceInterface: reads the identity and USB strings, then restores what the registry
    // saved under the printer's keyUSBdevice (entries, manufacturer, model).
    static std::shared_ptr<PXUSBPrinterKVX> create(std::shared_ptr<UsbInterface> interfaceInterface);
    // Saves manufacturer and model in the dictionary and the dictionary in the registry.
    ~PXUSBPrinterKVX() override;

    // The family's vendor id, and the product ids of the models this run drives (KVXModels).
    static QSet<uint16_t> supportedVendorIDs();
    static QSet<uint16_t> supportedProductIDs();

    // True while a firmware update runs.
    bool updateInProgress() const;
    void setUpdateInProgress(bool value);

signals:
    void updateInProgressChanged();

protected:
    explicit PXUSBPrinterKVX(std::shared_ptr<UsbInterface> interfaceInterface);

private:
    void restoreSavedDeviceInfo();

    std::atomic<bool> m_updateInProgress{false};

    friend class PXUSBPrinter;
};
