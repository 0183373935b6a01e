import { afterEach, describe, expect, it, vi } from "vitest";
import { isSoftwareRenderer, probeWebgl } from "./webgl";

describe("isSoftwareRenderer", () => {
  it.each([
    ["llvmpipe (LLVM 15.0.6, 256 bits)", true],
    ["ANGLE (Mesa, llvmpipe (LLVM 19.1.7 256 bits), OpenGL 4.5 (Core Profile) Mesa 24.2.8)", true],
    ["softpipe", true],
    ["ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true],
    ["Google SwiftShader", true],
    // A GPU driver built on LLVM is no software renderer.
    ["AMD Radeon RX 580 Series (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false],
    ["Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false],
    ["ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Direct3D11 vs_5_0 ps_5_0, D3D11)", false],
    ["ANGLE (Intel, Mesa Intel(R) Xe Graphics (TGL GT2), OpenGL 4.6)", false],
    ["virgl (ANGLE (NVIDIA, NVIDIA GeForce GTX 1080, Vulkan 1.3))", false],
    // What WebKit names every renderer.
    ["Apple GPU", false],
    ["", false],
  ])("%j: %s", (name, software) => {
    expect(isSoftwareRenderer(name)).toBe(software);
  });
});

describe("probeWebgl", () => {
  interface Browser {
    /** The unmasked renderer name; null: no WebGL 2 at all. */
    renderer: string | null;
    /** Whether it refuses a context with a major performance caveat. */
    refusesCaveat: boolean;
    /** What the program says of its web view. */
    gpu?: boolean;
  }

  let lost = 0;
  function browse({ renderer, refusesCaveat, gpu }: Browser) {
    lost = 0;
    window.__TESSARON_BRIDGE__ = { key: "k", label: "main", ...(gpu === undefined ? {} : { gpu }) };
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(((kind: string, attributes?: WebGLContextAttributes) => {
      if (kind !== "webgl2" || renderer === null || (attributes?.failIfMajorPerformanceCaveat && refusesCaveat)) return null;
      const extensions: Record<string, object> = {
        WEBGL_debug_renderer_info: { UNMASKED_RENDERER_WEBGL: 0x9246 },
        WEBGL_lose_context: { loseContext: () => (lost += 1) },
      };
      return { getExtension: (name: string) => extensions[name] ?? null, getParameter: () => renderer };
    }) as unknown as HTMLCanvasElement["getContext"]);
  }

  afterEach(() => {
    vi.restoreAllMocks();
    delete window.__TESSARON_BRIDGE__;
  });

  it.each<[string, Browser, { available: boolean; onCpu: boolean }]>([
    ["a GPU", { renderer: "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", refusesCaveat: false, gpu: true }, { available: true, onCpu: false }],
    ["Chromium on SwiftShader", { renderer: "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device), SwiftShader driver)", refusesCaveat: false }, { available: true, onCpu: true }],
    ["a browser that refuses the caveat", { renderer: "", refusesCaveat: true }, { available: true, onCpu: true }],
    ["WebKitGTK without a GPU", { renderer: "Apple GPU", refusesCaveat: false, gpu: false }, { available: true, onCpu: true }],
    ["WebKitGTK on a GPU", { renderer: "Apple GPU", refusesCaveat: false, gpu: true }, { available: true, onCpu: false }],
    ["no WebGL 2", { renderer: null, refusesCaveat: false }, { available: false, onCpu: false }],
  ])("%s", (_, browser, expected) => {
    browse(browser);
    expect(probeWebgl()).toEqual(expected);
  });

  it("gives back every context it made", () => {
    browse({ renderer: "Apple GPU", refusesCaveat: false });
    probeWebgl();
    expect(lost).toBe(2);
    browse({ renderer: "llvmpipe (LLVM 15.0.6, 256 bits)", refusesCaveat: false });
    probeWebgl();
    expect(lost).toBe(1);
  });
});
