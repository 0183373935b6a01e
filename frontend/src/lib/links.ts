// Outside pages the buttons open. The maker's site is a build setting (VITE_TESSARON_SITE);
// the default is a reserved example domain so that an unset build opens nothing real.
const site = (import.meta.env.VITE_TESSARON_SITE as string | undefined) ?? "https://tessaron.example";

export const links = {
  contact: `${site}/contact`,
  download: `${site}/download`,
  documentation: `${site}/docs`,
  installPathHelp: `${site}/docs/install-path`,
  fennickSetupGuide: `${site}/docs/fennick/setup`,
  verlaneSetupGuide: `${site}/docs/verlane/setup`,
};

/** Pages of the device screens' guides and help. */
export const deviceLinks = {
  pairingFails: `${site}/docs/troubleshooting/pairing`,
  fingersNotMoving: `${site}/docs/troubleshooting/fingers`,
  troubleshootingSteamVr: `${site}/docs/troubleshooting/steamvr-addon`,
  tessaronProtocol: `${site}/docs/integration/tessaron-protocol`,
  unitySdk: `${site}/docs/integration/sdk`,
  virtualMotionCapture: `${site}/docs/integration/vmc`,
  motionBuilder: `${site}/docs/integration/motionbuilder`,
  firmwareManual: `${site}/docs/firmware/manual-install`,
  vrchatThresholds: `${site}/docs/vrchat/finger-bend-threshold`,
};
