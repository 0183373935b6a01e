// Asked apart from the hand scene, so that a page without WebGL never loads three.js.

let webgl: boolean | undefined;
/** Whether this page can draw with WebGL 2 (which the hand scene's renderer needs); asked once. */
export function webglAvailable(): boolean {
  if (webgl === undefined) {
    try {
      webgl = document.createElement("canvas").getContext("webgl2") !== null;
    } catch {
      webgl = false;
    }
  }
  return webgl;
}
