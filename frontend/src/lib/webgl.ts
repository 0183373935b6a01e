// Asked apart from the hand scene, so that a page without WebGL never loads three.js.

// Mesa's software rasterisers and Chromium's CPU fallback, as their unmasked renderer names
// say them ("llvmpipe (LLVM 15.0.6, 256 bits)", "ANGLE (Google, Vulkan 1.3.0 (SwiftShader
// Device (Subzero) ...), SwiftShader driver)").
const SOFTWARE_RENDERER = /\b(llvmpipe|softpipe|swiftshader)\b/i;

/** Whether a WebGL renderer name (WEBGL_debug_renderer_info's unmasked one) is a renderer that
 * draws on the CPU. */
export function isSoftwareRenderer(name: string): boolean {
  return SOFTWARE_RENDERER.test(name);
}

export interface WebglSupport {
  /** Whether this page can draw with WebGL 2 (which the 3D views' renderer needs). */
  available: boolean;
  /** Whether that drawing runs on the CPU, every pixel shaded by the processor. */
  onCpu: boolean;
}

function context(attributes?: WebGLContextAttributes): WebGL2RenderingContext | null {
  try {
    return document.createElement("canvas").getContext("webgl2", attributes);
  } catch {
    return null;
  }
}

function unmaskedRenderer(gl: WebGL2RenderingContext): string {
  const info = gl.getExtension("WEBGL_debug_renderer_info");
  return info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
}

/** Asks the browser, with contexts of its own that it gives back. A software renderer shows in
 * its unmasked name, or in the browser refusing a context that must not have a major
 * performance caveat. WebKitGTK does neither (it names every renderer "Apple GPU" and ignores
 * the caveat): there the program says whether its web view has a GPU. */
export function probeWebgl(): WebglSupport {
  const gl = context();
  if (!gl) return { available: false, onCpu: false };
  const told = isSoftwareRenderer(unmaskedRenderer(gl)) || window.__TESSARON_BRIDGE__?.gpu === false;
  const cautious = told ? null : context({ failIfMajorPerformanceCaveat: true });
  const onCpu = told || cautious === null;
  // The page may hold only a few contexts: these go now, not at garbage collection.
  for (const probe of [gl, cautious]) probe?.getExtension("WEBGL_lose_context")?.loseContext();
  return { available: true, onCpu };
}

let support: WebglSupport | undefined;
/** The page's WebGL, asked once. */
export function webglSupport(): WebglSupport {
  support ??= probeWebgl();
  return support;
}

export const webglAvailable = (): boolean => webglSupport().available;
