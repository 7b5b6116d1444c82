'use strict';
// The crane models of the arcade and how each one's buttons drive the claw.
// `kind` picks the button rules of the play channel; `axes` says what each
// button moves (the video draws the claw from it).
const KINDS = {
  // Button 1 moves across, button 2 moves back; one press each, in order.
  normal: { buttons: [1, 2], axes: { 1: 'x', 2: 'z' } },
  // Button 1 moves across, 2 and 3 open the left and the right arm.
  triple: { buttons: [1, 2, 3], axes: { 1: 'x', 2: 'armL', 3: 'armR' } },
  // A free lever (1 up/back, 3 right, 5 down/front, 7 left) and "catch".
  lever: { buttons: [1, 3, 5, 7, 'catch'], axes: { 1: 'z+', 3: 'x+', 5: 'z-', 7: 'x-' } },
  // Scoop (1) then drop (2); the arcade answers each with its own stop.
  sweet: { buttons: [1, 2], axes: {} },
};

const MODELS = [
  'None', 'Ufo7', 'ClenaFlex', 'ClenaWide', 'TripleCatcher', 'TwinGemini', 'FantasiaEnergy', 'SweetLand',
  'Trenda2', 'Ufo7Max', 'BigClena', 'Ufo8', 'Ufo9Second',
];

function kindOf(machineId) {
  switch (machineId) {
    case 3: return 'triple';
    case 4: case 5: return 'lever';
    case 7: return 'sweet';
    default: return 'normal';
  }
}

function modelFor(machineId) {
  const kind = kindOf(machineId);
  return { name: MODELS[machineId] || 'None', kind, ...KINDS[kind] };
}

// Units of the floor per second of arcade time while a button is held.
const CLAW_SPEED = 0.2;

function homeClaw(booth) {
  const fromLeft = booth.side_button !== 'left';
  return { x: fromLeft ? 0.1 : 0.9, z: 0.1, drop: 0, armL: 0.3, armR: 0.3, fromLeft };
}

// Where the claw is at `now` given the move that runs (if any).
function clawAt(claw, moving, now) {
  const c = { ...claw };
  if (!moving) return c;
  const d = CLAW_SPEED * Math.max(0, now - moving.since) / 1000;
  const clamp = (v) => Math.min(1, Math.max(0, v));
  switch (moving.axis) {
    case 'x': c.x = clamp(c.x + (c.fromLeft ? d : -d)); break;
    case 'z': case 'z+': c.z = clamp(c.z + d); break;
    case 'z-': c.z = clamp(c.z - d); break;
    case 'x+': c.x = clamp(c.x + d); break;
    case 'x-': c.x = clamp(c.x - d); break;
    case 'armL': c.armL = clamp(c.armL + d); break;
    case 'armR': c.armR = clamp(c.armR + d); break;
    case 'drop': c.drop = clamp(c.drop + d * 2); break;
    default: break;
  }
  return c;
}

module.exports = { MODELS, modelFor, homeClaw, clawAt, CLAW_SPEED };
