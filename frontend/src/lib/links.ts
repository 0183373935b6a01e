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
