// Camera orbit with damping for the page's 3D views, which are drawn only when something
// moved and at most 30 times a second.
import type { Camera } from "three";
import { OrbitControls } from "three/addons/controls/OrbitControls.js";

/** An orbit round the origin that slows down as a damping of 0.2 a frame at 60 frames a second does. */
export function dampedOrbit(camera: Camera, element: HTMLElement, onmove?: () => void): OrbitControls {
  const controls = new OrbitControls(camera, element);
  controls.enableDamping = true;
  // Damped per drawn frame, of which there are at most 30 a second: 0.36 a frame is the
  // slowing of 0.2 a frame at 60.
  controls.dampingFactor = 0.36;
  // A turn by the user, and each step of its slowing down, moves the camera.
  if (onmove) controls.addEventListener("change", onmove);
  return controls;
}
