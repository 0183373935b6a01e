// The poses the calibration steps show, drawn with the live hand's own figure: each finger
// bent by a share of its joints' full flex (0 straight, 1 fully bent).
import { restPose, type FingerName, type HandPose, type Quaternion } from "../state/hand";

const flexAboutZ = (degrees: number): Quaternion => {
  const h = (degrees * Math.PI) / 360;
  return { w: Math.cos(h), x: 0, y: 0, z: Math.sin(h) };
};

// Full flex of the three joints of a finger and of the thumb, in degrees.
const FINGER_FLEX = [80, 100, 70];
const THUMB_FLEX = [35, 55, 80];

export function bentPose(bend: Partial<Record<FingerName, number>>): HandPose {
  const pose = restPose();
  for (const [finger, share] of Object.entries(bend) as [FingerName, number][]) {
    if (finger === "thumb") {
      pose.thumb = { cmc: flexAboutZ(THUMB_FLEX[0] * share), mcp: flexAboutZ(THUMB_FLEX[1] * share), ip: flexAboutZ(THUMB_FLEX[2] * share) };
    } else {
      pose[finger] = { mcp: flexAboutZ(FINGER_FLEX[0] * share), pip: flexAboutZ(FINGER_FLEX[1] * share), dip: flexAboutZ(FINGER_FLEX[2] * share) };
    }
  }
  return pose;
}

export const posePictures = {
  straight: bentPose({}),
  fist: bentPose({ thumb: 0.8, index: 1, middle: 1, ring: 1, little: 1 }),
  /** The hand round a controller's grip, the sheet's bend pose. */
  holding: bentPose({ thumb: 0.4, index: 0.6, middle: 0.7, ring: 0.7, little: 0.7 }),
  /** The four reference poses of model selection, in order. */
  references: [
    bentPose({ index: 1, middle: 1, ring: 1, little: 1 }),
    bentPose({ thumb: 0.8, index: 1, middle: 1, ring: 1, little: 1 }),
    bentPose({ thumb: 0.7, middle: 0.6, ring: 0.6 }),
    bentPose({ thumb: 0.8, index: 1, middle: 1, ring: 1 }),
  ],
};

const thumbFolded = 0.8;
/** The hand gestures the glove recognises, by their names in the controller state. */
export const gesturePictures: Record<string, HandPose> = {
  Fist: posePictures.fist,
  HandOpen: posePictures.straight,
  FingerPoint: bentPose({ thumb: thumbFolded, middle: 1, ring: 1, little: 1 }),
  Victory: bentPose({ thumb: thumbFolded, ring: 1, little: 1 }),
  RockNRoll: bentPose({ thumb: thumbFolded, middle: 1, ring: 1 }),
  HandGun: bentPose({ middle: 1, ring: 1, little: 1 }),
  ThumbsUp: bentPose({ index: 1, middle: 1, ring: 1, little: 1 }),
};
