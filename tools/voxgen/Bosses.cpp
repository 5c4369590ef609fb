// The 24 monsters. Each recipe sets proportions and colours on a body plan, then adds what makes
// the monster itself (snouts, wings, horns, cores, weapons), its launch points and skills.
#include "BossBuilder.h"
#include "Kits.h"

#include "platform/core/Random.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>

namespace voxgen {

namespace {

using V = glm::vec3;

// The point lies 0.3 of a head radius below the head's centre and half a cell past its front, +z
// being ahead. With headR 6.5 the offset is (0, -1.95, 7). Pass the same headR that went into the
// BipedSpec, or the launch point sinks into the head or floats before it.
glm::vec3 HeadFront(const BipedOut& o, float headR) { return o.headC + V(0, -headR * 0.3f, headR + 0.5f); }

// Pointed ears: two upright triangles on top of a head.
void Ears(BossBuilder& b, int part, V headC, float r, float spread, float height, int ramp) {
    // Mirrored pairs are built by running side over -1 (left) and +1 (right); the step of 2 skips
    // 0. Multiplying x by side mirrors the shape, and the same value picks the L or R part name.
    for (int side = -1; side <= 1; side += 2) {
        // The middle of the ear's base is sunk into the head so that no gap shows. For r 6, spread
        // 3.5 and height 6.5 it sits at (3.5, 3.6, -1), about 5.1 cells from the centre, and the
        // tip ends at (5, 10.1, -2), leaning outwards and back.
        const V base = headC + V(float(side) * spread, r * 0.6f, -1.0f);
        b.canvas.Fill(part, Triangle(base + V(-2.5f, 0, 0), base + V(2.5f, 0, 0), base + V(float(side) * 1.5f, height, -1), 3.0f),
                      P(ramp));
    }
}

// Spikes in a row along the back.
void Spines(BossBuilder& b, int part, V from, V to, int count, float height, int ramp) {
    // Spikes stand at even steps with one on each end point. Pass from as the front end, since the
    // tips lean towards -z.
    for (int i = 0; i < count; ++i) {
        // Dividing by count - 1 puts the last spike exactly on to; the max keeps a single spike
        // from dividing by zero and leaves it at from. Seven spikes over 28 cells stand 28 / 6,
        // about 4.7, apart.
        const V at = from + (to - from) * (float(i) / float(std::max(1, count - 1)));
        // The base runs 5 cells along z, so spikes closer than that merge at the foot into one
        // ridge. It starts a cell below the line, which roots the spike in the back.
        b.canvas.Fill(part, Triangle(at + V(0, -1, 2.5f), at + V(0, -1, -2.5f), at + V(0, height, -1.5f), 2.0f), P(ramp, 5));
    }
}

// Hangs a row of tapering teeth from a line centred on mouth. Call it after any carving of the
// mouth, because a later carve would cut the teeth away.
void Teeth(BossBuilder& b, int part, V mouth, float width, int ramp) {
    // width is half the row. A whole number puts a tooth on both corners: 3 gives x = -3, -1, 1
    // and 3. The steps of 2 are exact in float, so the last one is not lost to rounding.
    for (float x = -width; x <= width; x += 2.0f)
        b.canvas.Fill(part, Capsule(mouth + V(x, 0, 0), mouth + V(x, -1.8f, 0.3f), 0.8f, 0.5f), P(ramp, 7, 0));
}

// --- Four-legged ---

void Wolf(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.55f, 0.57f, 0.62f), Tint(0.72f, 0.72f, 0.74f), Tint(0.88f, 0.86f, 0.82f),
                          Tint(0.18f, 0.17f, 0.2f), Tint(1.0f, 0.8f, 0.1f), Tint(0.95f, 0.95f, 0.9f));
    QuadSpec s;
    s.legLen = 18;
    s.bodyR = {7.5f, 8.0f, 16.0f};
    s.snout = 9;
    s.tailLen = 15;
    s.tailLift = 7;
    // The body plan runs first: it creates the basic parts and returns their indices and anchor
    // points, on which the ears, eyes, teeth and launch points below are placed. The spec has to
    // be complete before this call, as later changes to s no longer reach the plan.
    QuadOut o = Quadruped(b, s, c);
    Ears(b, o.head, o.headC, s.headR, 3.5f, 6.0f, c.main);
    Eyes(b, o.head, o.headC + V(0, 1.5f, s.headR - 0.8f), 2.8f, 1.3f, c);
    Teeth(b, o.head, o.mouth + V(0, 0, -2), 2.5f, c.accent);
    b.canvas.Fill(o.tail, Ellipsoid(o.tailEnd + V(0, 0, 2), V(4.5f, 4.5f, 6)), P(c.second));
    // The saddle keeps the main ramp and goes one shade below P's default of 4. The box stops at z
    // = 10, so the chest ahead of it keeps its colour.
    b.canvas.Recolor(o.body, Box(V(-20, 24, -18), V(20, 40, 10)), P(c.main, 3));
    // Launch points name their part by string, and skills name their launch point the same way.
    // Renaming "Head" or "Mouth" in one place means renaming it in all of them.
    b.Launch("Mouth", "Head", o.mouth);
    b.Skill(0, "attack_1", "Mouth", 0.5f);
    b.Skill(0, "attack_1", "Mouth", 0.5f);
    b.Skill(1, "roar", "Mouth", 0.8f);
}

void Dog(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.62f, 0.4f, 0.2f), Tint(0.85f, 0.7f, 0.5f), Tint(0.95f, 0.92f, 0.85f),
                          Tint(0.15f, 0.1f, 0.08f), Tint(0.3f, 0.2f, 0.1f), Tint(0.85f, 0.1f, 0.15f));
    QuadSpec s;
    s.legLen = 15;
    s.bodyR = {8.5f, 8.5f, 14.0f};
    s.headR = 7;
    s.snout = 5;
    s.snoutR = 4.5f;
    s.neckUp = 5;
    s.tailLen = 8;
    s.tailLift = 8;
    s.tailR = 4.2f;
    QuadOut o = Quadruped(b, s, c);
    // Floppy ears hang at the sides of the head.
    for (int side = -1; side <= 1; side += 2)
        b.canvas.Fill(o.head, Ellipsoid(o.headC + V(float(side) * 7.0f, -2.5f, -1), V(2.0f, 5.0f, 3.0f)), P(c.dark, 3));
    // The eyes take their depth from s.headR, one cell inside the head's front, so they follow
    // when the head is resized. The 2.0 and 3.0 beside it are fixed and need a look by hand.
    Eyes(b, o.head, o.headC + V(0, 2.0f, s.headR - 1.0f), 3.0f, 1.2f, c);
    // A red collar and white patches.
    b.canvas.Recolor(o.head, Capsule(o.headC + V(0, -4, -6), o.headC + V(0, -2, -4), 6.5f, 6.5f), P(c.accent, 4, 0));
    // The two patches differ in place and size on purpose of an uneven coat: unlike the ears they
    // are not mirrored. Recolor changes paint and not shape, so the body keeps its outline and
    // voxel count.
    b.canvas.Recolor(o.body, Sphere(o.bodyC + V(5, 3, -4), 5), P(c.belly));
    b.canvas.Recolor(o.body, Sphere(o.bodyC + V(-4, 4, 6), 4), P(c.belly));
    b.Launch("Mouth", "Head", o.mouth);
    b.Skill(0, "attack_1", "Mouth", 0.45f);
    b.Skill(2, "attack_2", "Mouth", 0.7f);
}

void Iguana(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.35f, 0.65f, 0.3f), Tint(0.5f, 0.78f, 0.35f), Tint(0.85f, 0.85f, 0.5f),
                          Tint(0.12f, 0.2f, 0.1f), Tint(0.95f, 0.6f, 0.1f), Tint(0.95f, 0.5f, 0.15f));
    QuadSpec s;
    s.legLen = 9;
    s.bodyR = {8.0f, 6.0f, 17.0f};
    s.legR = 4.6f;
    s.hipX = 6;
    // The short legs of 9 cells go with a sprawl of 5, which gives the low, wide stance; the long
    // neckUp of 11 lifts the head well clear of the body's middle.
    s.sprawl = 5;
    s.splitLegs = false;
    s.headR = 6.2f;
    s.snout = 6;
    s.neckUp = 11;
    s.tailLen = 14;
    s.tailLift = 0;
    s.tailR = 5;
    QuadOut o = Quadruped(b, s, c);
    // The pivot is the very point where the tail ends and the tip's capsule begins, so the joint
    // does not open when it bends. The phase of 0.25 sets the tip a quarter cycle off the tail,
    // which reads as a wave running down it.
    const int tip = b.Part("TailTip", "Tail", o.tailEnd, Role::Tail, 0, 0.25f);
    b.canvas.Fill(tip, Capsule(o.tailEnd, o.tailEnd + V(3, -1, -18), 3.6f, 1.2f), P(c.main));
    // Six bands, 1.5 cells deep, start at z = -30, -25 and so on to -5. The -1 stands in place of
    // a part index, since the bands run on from body to tail. They are painted before the spines
    // and the dewlap, which would otherwise be striped too.
    for (float z = -30; z < 0; z += 5) b.canvas.Recolor(-1, Box(V(-20, 0, z), V(20, 30, z + 1.5f)), P(c.dark, 3));
    // Seven spikes over 28 cells stand about 4.7 apart, less than their 5-cell base, so they join
    // into a continuous crest.
    Spines(b, o.body, o.bodyC + V(0, 5.5f, 14), o.bodyC + V(0, 5.5f, -14), 7, 5, c.accent);
    // The dewlap hangs from 4 to 10 cells below the head's centre and belongs to the head part, so
    // it swings with the head.
    b.canvas.Fill(o.head, Triangle(o.headC + V(0, -4, 0), o.headC + V(0, -4, 6), o.headC + V(0, -10, 1), 2.0f), P(c.accent));
    Eyes(b, o.head, o.headC + V(0, 1.5f, 3.5f), 4.0f, 1.3f, c);
    b.Launch("Mouth", "Head", o.mouth);
    b.Skill(0, "attack_1", "Mouth", 0.5f);
    b.Skill(1, "roar", "Mouth", 0.8f);
    b.Skill(3, "breath", "Mouth", 2.0f);
}

void Dragon(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.75f, 0.15f, 0.12f), Tint(0.9f, 0.35f, 0.1f), Tint(0.95f, 0.78f, 0.3f),
                          Tint(0.2f, 0.08f, 0.08f), Tint(1.0f, 0.9f, 0.2f), Tint(0.9f, 0.85f, 0.7f));
    // The membrane needs a ramp of its own beside the six colours of the scheme; the index
    // returned here is what Wing takes as its last argument.
    const int membrane = b.palette.AddRamp(Tint(0.95f, 0.55f, 0.2f));
    QuadSpec s;
    s.legLen = 16;
    s.bodyR = {8.5f, 8.5f, 15.0f};
    s.legR = 4.8f;
    s.hipX = 6;
    s.splitLegs = false;
    s.headR = 6;
    s.snout = 8;
    s.neckUp = 18;
    // The long neck becomes a part of its own, and o.neck is used further down to paint it.
    // Turning this off would take away the part that the recolouring relies on.
    s.separateNeck = true;
    s.tailLen = 16;
    s.tailLift = 3;
    s.tailR = 5;
    QuadOut o = Quadruped(b, s, c);
    // As on the iguana, the tip starts at the tail's end point and moves a quarter cycle off it.
    const int tip = b.Part("TailTip", "Tail", o.tailEnd, Role::Tail, 0, 0.25f);
    b.canvas.Fill(tip, Capsule(o.tailEnd, o.tailEnd + V(0, 2, -18), 4.6f, 1.5f), P(c.main));
    b.canvas.Fill(tip, Triangle(o.tailEnd + V(0, 2, -16), o.tailEnd + V(-5, 2, -22), o.tailEnd + V(5, 2, -22), 3.0f), P(c.dark));
    // The direction (0, 0.6, -1) sweeps the horns back over the neck and a little upwards.
    Horns(b, o.head, o.headC + V(0, 3, -3), 3.0f, 9.0f, 1.8f, c, V(0, 0.6f, -1.0f));
    Eyes(b, o.head, o.headC + V(0, 2, s.headR - 1.5f), 3.2f, 1.3f, c);
    Teeth(b, o.head, o.mouth + V(0, 0, -2), 3.0f, c.accent);
    Spines(b, o.body, o.bodyC + V(0, 8.5f, 10), o.bodyC + V(0, 8.5f, -12), 6, 5, c.second);
    for (int side = -1; side <= 1; side += 2)
        Wing(b, side < 0 ? "WingL" : "WingR", "Body", o.bodyC + V(float(side) * 7, 7, 5), side, 28, 22, c, membrane);
    // The box starts at z = 0 and takes in whatever of the neck lies ahead of the body's middle.
    // It names the neck part alone, so the head and the chest inside the same box keep their
    // paint.
    b.canvas.Recolor(o.neck, Box(V(-20, 0, 0), V(20, 60, 60)) , P(c.main));
    b.Launch("Mouth", "Head", o.mouth);
    b.Skill(3, "breath", "Mouth", 3.0f);
    b.Skill(0, "attack_1", "Mouth", 0.6f);
    b.Skill(2, "roar", "Mouth", 0.7f);
}

void Centaur(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.5f, 0.32f, 0.18f), Tint(0.85f, 0.65f, 0.5f), Tint(0.7f, 0.5f, 0.32f),
                          Tint(0.12f, 0.08f, 0.06f), Tint(0.2f, 0.6f, 0.9f), Tint(0.75f, 0.75f, 0.8f));
    QuadSpec s;
    s.legLen = 19;
    s.bodyR = {8.0f, 8.5f, 16.0f};
    s.legR = 4.6f;
    s.splitLegs = false;
    // The horse has no head of its own. The recipe adds its own "Head" on the rider's torso below,
    // so the name stays unique and o.head and o.mouth are not used here.
    s.head = false;
    s.tailLen = 12;
    s.tailLift = -6;
    s.tailR = 4.5f;
    QuadOut o = Quadruped(b, s, c);
    // The rider's torso rises from the chest.
    const V waist = o.bodyC + V(0, 5, 12);
    const V chest = waist + V(0, 10, 1);
    // The torso takes the neck's role because it links the body to the head. Arms and head hang
    // from it, so they follow when it sways.
    const int torso = b.Part("Torso", "Body", waist, Role::Neck);
    b.canvas.Fill(torso, Capsule(waist, chest, 6.5f, 8.0f), P(c.second));
    b.canvas.Recolor(torso, Box(chest + V(-9, -4, -9), chest + V(9, 3, 9)), P(c.accent, 3));
    const V neck = chest + V(0, 6, 0);
    const V headC = neck + V(0, 6, 0.5f);
    // The rider's head is the vital part. It sits 27 cells above the horse body's centre and 13.5
    // ahead of it, far from the middle that kVitalClearance protects.
    const int head = b.Part("Head", "Torso", neck, Role::Head, 0, 0.0f, true);
    b.canvas.Fill(head, Sphere(headC, 6.2f), P(c.second));
    // The hair is a larger ellipsoid shifted back and up. Its front ends 4.2 cells ahead of the
    // head's centre while the head reaches 6.2, which leaves the face bare for the eyes at 5.3.
    b.canvas.Fill(head, Ellipsoid(headC + V(0, 1.8f, -1.8f), V(6.6f, 5.4f, 6)), P(c.dark));
    Eyes(b, head, headC + V(0, 0.5f, 5.3f), 2.4f, 1.1f, c);
    const int tail = o.tail;
    b.canvas.Recolor(tail, Box(V(-10, 0, -60), V(10, 60, 0)), P(c.dark, 3));
    int arms[2];
    for (int side = -1; side <= 1; side += 2) {
        const V shoulder = chest + V(float(side) * 8.5f, 3, 0);
        // For the right side this comes to chest + (8.5 + 2, 3 - 10, 8) = chest + (10.5, -7, 8).
        // The spear repeats that sum below as literals, so a change here has to be made there as
        // well.
        const V hand = shoulder + V(float(side) * 2, -10, 8);
        const int a = b.Part(side < 0 ? "ArmL" : "ArmR", "Torso", shoulder, Role::Arm, side);
        b.canvas.Fill(a, Capsule(shoulder, hand, 4.3f, 4.0f), P(c.second));
        b.canvas.Fill(a, Sphere(hand, 4.6f), P(c.second));
        arms[side > 0] = a;
    }
    (void)arms;
    // The same point as the right hand in the loop above, written out. If the two drift apart, the
    // spear floats beside the fist.
    const V hand = chest + V(10.5f, -7, 8);
    // The spear hangs from ArmR with its pivot in the hand, so it swings with the arm without the
    // clips having to move it.
    const int spear = b.Part("Spear", "ArmR", hand, Role::Prop);
    b.canvas.Fill(spear, Capsule(hand + V(0, -10, -6), hand + V(0, 14, 10), 1.6f, 1.6f), P(c.dark, 4));
    // The blade goes on in the line of the shaft: (0, 24, 16) and (0, 6, 4) have the same slope.
    // It tapers from 3.0 to 0.6 and ends where the SpearTip launch point sits.
    b.canvas.Fill(spear, Capsule(hand + V(0, 14, 10), hand + V(0, 20, 14), 3.0f, 0.6f), P(c.accent, 6));
    b.Launch("SpearTip", "Spear", hand + V(0, 20, 14));
    b.Launch("Mouth", "Head", headC + V(0, -1, 6));
    b.Skill(0, "attack_1", "SpearTip", 0.5f);
    b.Skill(1, "roar", "Mouth", 0.8f);
    b.Skill(2, "attack_2", "SpearTip", 0.7f);
}

void Raptor(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.3f, 0.55f, 0.35f), Tint(0.2f, 0.38f, 0.25f), Tint(0.95f, 0.7f, 0.35f),
                          Tint(0.1f, 0.12f, 0.1f), Tint(0.95f, 0.85f, 0.1f), Tint(0.95f, 0.95f, 0.88f));
    const V bodyC(0, 24, 0);
    // The recipe places its own parts, as a level body on two legs fits neither the four-legged
    // nor the upright plan. An empty parent makes this the root; the parts after it name a parent
    // that already exists.
    const int body = b.Part("Body", "", bodyC, Role::Body);
    b.canvas.Fill(body, Ellipsoid(bodyC, V(7.5f, 8.5f, 14)), P(c.main));
    b.canvas.Recolor(body, Ellipsoid(bodyC + V(0, -6, 0), V(7, 4, 12)), P(c.belly));
    const V neck = bodyC + V(0, 4, 11);
    const V headC = neck + V(0, 12, 8);
    const int head = b.Part("Head", "Body", neck, Role::Head, 0, 0.0f, true);
    // Neck and head form one vital part that turns at the base of the neck, so a cut anywhere
    // along the neck counts against it.
    b.canvas.Fill(head, Capsule(neck, headC, 5.2f, 5.0f), P(c.main));
    b.canvas.Fill(head, Ellipsoid(headC + V(0, 0, 5), V(5.5f, 5.5f, 10)), P(c.main));
    const V mouth = headC + V(0, -2.5f, 14);
    // Opens the jaws with a slot one cell high that runs from 8 cells behind the mouth point to 2
    // ahead, past the snout's end one cell ahead. Carve names no part. The teeth cross this slot,
    // so they have to be filled afterwards.
    b.canvas.Carve(Box(mouth + V(-6, -0.5f, -8), mouth + V(6, 0.5f, 2)));
    Teeth(b, head, mouth + V(0, 0.5f, -2), 3.0f, c.accent);
    Eyes(b, head, headC + V(0, 2.5f, 4), 4.2f, 1.3f, c);
    // Six stripes start at z = -14, -9, -4, 1, 6 and 11. The box begins at y = 27, three cells
    // above the body's centre, which keeps them off the belly.
    for (float z = -14; z < 14; z += 5) b.canvas.Recolor(body, Box(V(-9, 27, z), V(9, 40, z + 1.5f)), P(c.second));
    const V tailBase = bodyC + V(0, 1, -12);
    const V tailMid = tailBase + V(0, 1, -14);
    const int tail = b.Part("Tail", "Body", tailBase, Role::Tail);
    b.canvas.Fill(tail, Capsule(tailBase, tailMid, 6.0f, 4.3f), P(c.main));
    // Tail and tip share tailMid and the radius 4.3 there, so the joint shows no step.
    const int tip = b.Part("TailTip", "Tail", tailMid, Role::Tail, 0, 0.25f);
    b.canvas.Fill(tip, Capsule(tailMid, tailMid + V(0, 1, -16), 4.3f, 1.2f), P(c.main));
    for (int side = -1; side <= 1; side += 2) {
        const float sx = float(side);
        // The knee lies ahead of the hip and the foot behind the knee (z = -2, 4, -1), which gives
        // the bent stance of a running bird.
        const V hip(sx * 6, 22, -2), knee(sx * 7, 12, 4), foot(sx * 7, 2.5f, -1);
        // The two legs are half a cycle apart. Thigh and shin of one leg get the same phase, or
        // the knee would work against the hip.
        const float phase = side < 0 ? 0.0f : 0.5f;
        const int thigh = b.Part(side < 0 ? "ThighL" : "ThighR", "Body", hip, Role::Leg, side, phase);
        b.canvas.Fill(thigh, Capsule(hip, knee, 6.0f, 4.6f), P(c.main));
        const int shin = b.Part(side < 0 ? "ShinL" : "ShinR", side < 0 ? "ThighL" : "ThighR", knee, Role::Leg, side, phase);
        b.canvas.Fill(shin, Capsule(knee, foot, 4.5f, 4.0f), P(c.main));
        b.canvas.Fill(shin, Ellipsoid(foot + V(0, -0.5f, 3), V(4.5f, 2.5f, 6)), P(c.second));
        // The claw points upwards: from the foot it rises 2 cells over 4 cells of length. The sole
        // beneath it is centred at y = 2 with a radius of 2.5, so it reaches the ground.
        b.canvas.Fill(shin, Capsule(foot + V(0, 1, 4), foot + V(0, 3, 8), 1.2f, 0.5f), P(c.accent, 6));
        const V sh(sx * 6, 23, 10);
        const int arm = b.Part(side < 0 ? "ArmL" : "ArmR", "Body", sh, Role::Arm, side);
        b.canvas.Fill(arm, Capsule(sh, sh + V(sx, -5, 4), 2.4f, 1.8f), P(c.main));
    }
    b.Launch("Mouth", "Head", mouth + V(0, 0, 2));
    b.Skill(0, "attack_1", "Mouth", 0.45f);
    b.Skill(1, "roar", "Mouth", 0.8f);
}

// --- Upright ---

void Golem(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.5f, 0.5f, 0.52f), Tint(0.62f, 0.6f, 0.58f), Tint(0.35f, 0.55f, 0.25f),
                          Tint(0.2f, 0.2f, 0.22f), Tint(0.2f, 0.95f, 1.0f), Tint(0.3f, 0.9f, 1.0f));
    // Short legs under a torso 24 cells wide and thick arms give the bulk. Shoulders at 15 stand
    // clear of the torso's half width of 12.
    BipedSpec s;
    s.legLen = 12;
    s.legR = 6;
    s.hipX = 6;
    s.torsoR = {12, 11, 9};
    s.headR = 6.5f;
    s.shoulderX = 15;
    s.armR = 5.3f;
    s.foreR = 5.5f;
    s.fistR = 7;
    s.armLen = 11;
    s.foreLen = 12;
    BipedOut o = Biped(b, s, c);
    // Motion scales the bob and swing of the clips: at 0.7 the monster moves less than the
    // default, which makes it look heavy.
    b.motion = 0.7f;
    // Boulders heaped on the shoulders and back, moss in the cracks.
    for (int i = 0; i < 10; ++i) {
        // The boulders stay on the back half: a centre at z = 2 with the largest radius of 5
        // reaches 7, short of the torso's front at 9. Each one takes four draws from the shared
        // generator, so adding or dropping a draw also shifts the boulders and moss that follow.
        const V at = o.torsoC + V(platform::Random::Range(-11.0f, 11.0f), platform::Random::Range(-6.0f, 10.0f),
                                  platform::Random::Range(-9.0f, 2.0f));
        b.canvas.Fill(o.body, Sphere(at, platform::Random::Range(3.0f, 5.0f)), P(c.second));
    }
    // Six patches of moss are painted over torso and boulders alike, and so have to come after the
    // boulders. They precede the core, which would otherwise be spotted with green.
    for (int i = 0; i < 6; ++i)
        b.canvas.Recolor(-1, Sphere(o.torsoC + V(platform::Random::Range(-12.0f, 12.0f), platform::Random::Range(0.0f, 14.0f),
                                                  platform::Random::Range(-12.0f, 12.0f)),
                                    3.5f),
                         P(c.belly));
    // The core glows between the boulders of the back, out of the way of shots at the middle.
    const V coreC = o.torsoC + V(0, 5, -(s.torsoR.z - 1.5f));
    // With torsoR.z at 9 the pivot lies 3 cells behind the torso's centre and the core's centre
    // 7.5 behind it. The joint is thus buried in the body while the core shows at the back.
    const int core = b.Part("Core", "Body", o.torsoC + V(0, 5, -(s.torsoR.z - 6)), Role::Core, 0, 0.0f, true);
    // The hollow is cut first, through torso and boulders, so that the core's voxels do not share
    // cells with the body. The core then fills the same ellipsoid half a cell further back and
    // stands slightly proud of it.
    b.canvas.Carve(Ellipsoid(coreC, V(6.0f, 6.5f, 4.5f)));
    b.canvas.Fill(core, Ellipsoid(coreC + V(0, 0, -0.5f), V(6.0f, 6.5f, 4.5f)), P(c.accent, 5));
    Eyes(b, o.head, o.headC + V(0, 0.5f, 5.8f), 2.6f, 1.2f, c);
    b.Launch("HandR", "ForearmR", o.handR + V(0, 0, 6));
    b.Launch("Mouth", "Head", HeadFront(o, s.headR));
    b.Skill(2, "attack_2", "HandR", 0.7f);
    b.Skill(0, "attack_1", "Mouth", 0.5f);
    b.Skill(1, "roar", "Mouth", 0.8f);
}

void Cyclops(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.85f, 0.65f, 0.5f), Tint(0.45f, 0.3f, 0.15f), Tint(0.92f, 0.92f, 0.9f),
                          Tint(0.2f, 0.12f, 0.08f), Tint(0.2f, 0.75f, 0.3f), Tint(0.6f, 0.45f, 0.3f));
    BipedSpec s;
    s.torsoR = {11, 12, 8};
    s.headR = 7;
    s.legLen = 16;
    s.shoulderX = 13;
    BipedOut o = Biped(b, s, c);
    // Trousers: the box runs from the ground to 4 cells above the legs, here y = 20, but names the
    // body part, so the legs keep the skin colour.
    b.canvas.Recolor(o.body, Box(V(-20, 0, -20), V(20, s.legLen + 4, 20)), P(c.second));
    // One great eye, its own part: shooting it out ends the fight. Its bulb reaches deep into
    // the head, so a blast on its face leaves most of it.
    const V eyeC = o.headC + V(0, 1.5f, 5.5f);
    const int eye = b.Part("Eye", "Head", eyeC + V(0, 0, -2), Role::Prop, 0, 0.0f, true);
    // Two hollows for one eye: the socket, and behind it the bulb from 4 cells behind the head's
    // centre to 5 ahead. The eyeball reaches from 1.5 to 9.5, so the two fills overlap and the eye
    // stays one connected piece.
    b.canvas.Carve(Sphere(eyeC, 3.8f));
    b.canvas.Carve(Ellipsoid(o.headC + V(0, 1.5f, 0.5f), V(3.0f, 3.0f, 4.5f)));
    b.canvas.Fill(eye, Sphere(eyeC, 4.0f), P(c.belly, 6, 0));
    b.canvas.Fill(eye, Ellipsoid(o.headC + V(0, 1.5f, 0.5f), V(3.0f, 3.0f, 4.5f)), P(c.belly, 6, 0));
    // Iris first, then the smaller pupil over its middle; in the other order the iris would cover
    // it. Both centres lie near the ball's front, which is 4 cells from its centre, and so show as
    // discs.
    b.canvas.Recolor(eye, Sphere(eyeC + V(0, 0, 3), 2.2f), P(c.eye, 4, 0));
    b.canvas.Recolor(eye, Sphere(eyeC + V(0, 0, 4), 1.0f), P(c.dark, 0, 0));
    b.canvas.Fill(o.head, Capsule(o.headC + V(0, 6, 0), o.headC + V(0, 11, 2), 2.0f, 0.6f), P(c.dark, 5));
    // The club hangs from the forearm with its pivot in the fist. Being a Prop it follows the
    // arm's swing.
    const int club = b.Part("Club", "ForearmR", o.handR, Role::Prop);
    // The radius grows from 2.0 at the grip to 4.5 at the far end. Its rounded end reaches about z
    // = 20, so the launch point at 18 sits within the head of the club.
    b.canvas.Fill(club, Capsule(o.handR + V(0, -4, -2), o.handR + V(0, 4, 16), 2.0f, 4.5f), P(c.accent));
    // Launch point and part share the name "Eye": the first is what skills refer to, the second is
    // the part it rides on. At 4.5 cells ahead it lies just outside the ball's radius of 4.
    b.Launch("Eye", "Eye", eyeC + V(0, 0, 4.5f));
    b.Launch("ClubTip", "Club", o.handR + V(0, 4, 18));
    b.Skill(0, "attack_1", "Eye", 0.5f);
    b.Skill(2, "attack_2", "ClubTip", 0.75f);
    b.Skill(1, "roar", "Eye", 0.8f);
}

void Ogre(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.5f, 0.62f, 0.3f), Tint(0.45f, 0.3f, 0.2f), Tint(0.65f, 0.72f, 0.4f),
                          Tint(0.15f, 0.12f, 0.1f), Tint(0.9f, 0.3f, 0.1f), Tint(0.95f, 0.92f, 0.8f));
    BipedSpec s;
    s.torsoR = {13, 12, 10};
    s.headR = 6;
    s.legLen = 14;
    s.legR = 5.5f;
    s.hipX = 6;
    s.shoulderX = 15;
    s.armR = 5;
    s.foreR = 5;
    s.fistR = 6;
    BipedOut o = Biped(b, s, c);
    // The paunch is added volume and not just paint: its front reaches 15 cells ahead of the
    // torso's centre, against 10 for the torso.
    b.canvas.Fill(o.body, Sphere(o.torsoC + V(0, -3, 5), 10), P(c.belly));
    // A belt four cells high, y = 14 to 18, painted after the paunch so that it runs across it.
    b.canvas.Recolor(o.body, Box(V(-20, s.legLen, -20), V(20, s.legLen + 4, 20)), P(c.second, 3));
    for (int side = -1; side <= 1; side += 2)
        b.canvas.Fill(o.head, Capsule(o.headC + V(float(side) * 2.5f, -3, 5), o.headC + V(float(side) * 3.2f, 1, 7.5f), 1.2f, 0.6f),
                      P(c.accent, 6, 0));
    Eyes(b, o.head, o.headC + V(0, 1.5f, 5), 2.2f, 0.9f, c);
    const V h = o.handR;
    const int hammer = b.Part("Hammer", "ForearmR", h, Role::Prop);
    b.canvas.Fill(hammer, Capsule(h + V(0, -3, -2), h + V(0, 2, 14), 1.5f, 1.5f), P(c.second));
    // The head starts at z = 13 while the shaft runs to 14, so the two overlap and hold together.
    // The launch point at 20 is one cell past the head's front.
    b.canvas.Fill(hammer, Box(h + V(-4, -2, 13), h + V(4, 6, 19)), P(c.dark, 4));
    b.Launch("Mouth", "Head", HeadFront(o, s.headR));
    b.Launch("Hammer", "Hammer", h + V(0, 2, 20));
    b.Skill(0, "attack_1", "Mouth", 0.5f);
    b.Skill(2, "attack_2", "Hammer", 0.75f);
    b.Skill(1, "roar", "Mouth", 0.8f);
}

void Goblin(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.4f, 0.7f, 0.25f), Tint(0.5f, 0.35f, 0.2f), Tint(0.55f, 0.78f, 0.35f),
                          Tint(0.12f, 0.1f, 0.08f), Tint(1.0f, 0.2f, 0.1f), Tint(0.75f, 0.75f, 0.78f));
    BipedSpec s;
    s.torsoR = {8, 9, 6};
    s.headR = 7;
    s.hunch = 4;
    s.legLen = 14;
    s.legR = 4.6f;
    s.hipX = 4.5f;
    s.shoulderX = 9.5f;
    s.armR = 4.5f;
    s.foreR = 4.5f;
    s.fistR = 4.8f;
    BipedOut o = Biped(b, s, c);
    for (int side = -1; side <= 1; side += 2) {
        const V base = o.headC + V(float(side) * 5.5f, 1, -1);
        // The ears point sideways: the tip lies 10 cells out and 4 up from a base 5 cells high.
        // This is why the recipe draws them itself and does not call Ears.
        b.canvas.Fill(o.head, Triangle(base + V(0, -2.5f, 0), base + V(0, 2.5f, 0), base + V(float(side) * 10, 4, -3), 2.5f),
                      P(c.main));
    }
    b.canvas.Fill(o.head, Capsule(o.headC + V(0, 0, 6), o.headC + V(0, -2, 10), 2.0f, 1.2f), P(c.belly));
    Eyes(b, o.head, o.headC + V(0, 2, 5.5f), 2.8f, 1.1f, c);
    b.canvas.Recolor(o.body, Box(V(-20, 0, -20), V(20, s.legLen + 6, 20)), P(c.second));
    const int dagger = b.Part("Dagger", "ForearmR", o.handR, Role::Prop);
    // The blade's base is 3 cells ahead of the hand's centre, inside the fist of radius 4.8, so no
    // gap shows at the grip. Its point at 16 lies a cell short of the Blade launch point.
    b.canvas.Fill(dagger, Triangle(o.handR + V(0, 0, 3), o.handR + V(0, 3, 3), o.handR + V(0, 1.5f, 16), 2.0f), P(c.accent, 6));
    const int shield = b.Part("Shield", "ForearmL", o.handL, Role::Prop);
    // A disc 3.6 cells thick and 14 across, set outwards from the left hand, where outwards is -x.
    // The boss is painted at x = -4.5, close to its outer face at -4.8.
    b.canvas.Fill(shield, Ellipsoid(o.handL + V(-3, 2, 2), V(1.8f, 7, 7)), P(c.second, 3));
    b.canvas.Recolor(shield, Sphere(o.handL + V(-4.5f, 2, 2), 2), P(c.accent, 5));
    b.Launch("Blade", "Dagger", o.handR + V(0, 1.5f, 17));
    b.Launch("Mouth", "Head", HeadFront(o, s.headR));
    b.Skill(0, "attack_1", "Blade", 0.4f);
    b.Skill(1, "roar", "Mouth", 0.8f);
}

void Demon(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.78f, 0.15f, 0.1f), Tint(0.55f, 0.1f, 0.08f), Tint(0.9f, 0.4f, 0.25f),
                          Tint(0.1f, 0.05f, 0.05f), Tint(1.0f, 0.9f, 0.2f), Tint(0.25f, 0.2f, 0.2f));
    const int membrane = b.palette.AddRamp(Tint(0.4f, 0.08f, 0.1f));
    BipedSpec s;
    // The fight ends when shots at the middle leave a fifth of the torso (the root), so its
    // bulk sets the fight's length.
    s.torsoR = {11.5f, 12.5f, 9};
    s.headR = 6;
    BipedOut o = Biped(b, s, c);
    Horns(b, o.head, o.headC + V(0, 3.5f, 0), 4.0f, 10.0f, 2.0f, c);
    Eyes(b, o.head, o.headC + V(0, 1, 5), 2.4f, 1.1f, c);
    // Hooves: everything of the legs below y = 5 turns dark. The legs are named one by one, so the
    // tail and the body are left out.
    b.canvas.Recolor(o.legL, Box(V(-20, 0, -20), V(20, 5, 20)), P(c.dark));
    b.canvas.Recolor(o.legR, Box(V(-20, 0, -20), V(20, 5, 20)), P(c.dark));
    // The depth at which wings and tail join: 1.5 - 9 = -7.5, or 1.5 cells inside the torso's
    // rear. It follows torsoR.z, so a deeper torso does not swallow the roots.
    const float back = 1.5f - s.torsoR.z;
    for (int side = -1; side <= 1; side += 2)
        Wing(b, side < 0 ? "WingL" : "WingR", "Body", o.torsoC + V(float(side) * 6, 8, back), side, 24, 20, c, membrane);
    const V tb = o.torsoC + V(0, -8, back);
    const int tail = b.Part("Tail", "Body", tb, Role::Tail);
    b.canvas.Fill(tail, Capsule(tb, tb + V(0, -8, -18), 4.5f, 2.0f), P(c.main));
    // The spade's base starts at z = -17, one cell before the tail ends, which ties the two
    // together.
    b.canvas.Fill(tail, Triangle(tb + V(0, -8, -17), tb + V(-4, -8, -23), tb + V(4, -8, -23), 3.0f), P(c.dark));
    b.Launch("Mouth", "Head", HeadFront(o, s.headR));
    b.Launch("HandR", "ForearmR", o.handR + V(0, 0, 5));
    b.Skill(3, "breath", "Mouth", 2.5f);
    b.Skill(0, "attack_1", "HandR", 0.5f);
    b.Skill(1, "roar", "Mouth", 0.8f);
    // Its preview throws it up from the bottom of the jump's crouch.
    b.Event("jump", 0.2f, "Jump_st");
}

void DemonB(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.45f, 0.2f, 0.6f), Tint(0.3f, 0.12f, 0.4f), Tint(0.65f, 0.45f, 0.75f),
                          Tint(0.08f, 0.05f, 0.1f), Tint(0.4f, 1.0f, 0.3f), Tint(0.85f, 0.8f, 0.7f));
    BipedSpec s;
    s.torsoR = {12, 12, 8};
    s.headR = 6;
    s.shoulderX = 14;
    s.fistR = 6.5f;
    BipedOut o = Biped(b, s, c);
    // Two pairs of horns: this one grows mainly outwards along (1, 0.5, 0.4), while the smaller
    // pair in front of it uses the default direction.
    Horns(b, o.head, o.headC + V(0, 3.5f, -1), 4.5f, 14.0f, 2.4f, c, V(1.0f, 0.5f, 0.4f));
    Horns(b, o.head, o.headC + V(0, 4.5f, 2), 2.0f, 6.0f, 1.4f, c);
    Eyes(b, o.head, o.headC + V(0, 1, 5), 2.4f, 1.2f, c);
    for (int side = -1; side <= 1; side += 2) {
        const V sh = o.torsoC + V(float(side) * 11, 0, 2);
        b.canvas.Fill(o.body, Capsule(o.torsoC + V(float(side) * 12, 9, 0), o.torsoC + V(float(side) * 15, 14, -2), 2.0f, 0.6f),
                      P(c.accent, 6));
        // The second pair of arms has names of its own, because parts are looked up by name. Its
        // phase of 0.25 keeps it from swinging in step with the upper pair.
        const int a = b.Part(side < 0 ? "ArmL2" : "ArmR2", "Body", sh, Role::Arm, side, 0.25f);
        const V hand = sh + V(float(side) * 5, -10, 9);
        b.canvas.Fill(a, Capsule(sh, hand, 4.4f, 4.2f), P(c.main));
        b.canvas.Fill(a, Sphere(hand, 4.8f), P(c.second));
    }
    const V tb = o.torsoC + V(0, -8, -6);
    const int tail = b.Part("Tail", "Body", tb, Role::Tail);
    b.canvas.Fill(tail, Capsule(tb, tb + V(0, -10, -16), 4.6f, 1.5f), P(c.main));
    b.Launch("Mouth", "Head", HeadFront(o, s.headR));
    b.Launch("HandL", "ForearmL", o.handL + V(0, 0, 5));
    b.Launch("HandR", "ForearmR", o.handR + V(0, 0, 5));
    b.Skill(0, "attack_1", "HandR", 0.5f);
    b.Skill(2, "attack_2", "HandL", 0.7f);
    b.Skill(3, "breath", "Mouth", 2.0f);
}

void Imp(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.95f, 0.4f, 0.12f), Tint(0.7f, 0.2f, 0.08f), Tint(1.0f, 0.7f, 0.3f),
                          Tint(0.15f, 0.06f, 0.04f), Tint(1.0f, 1.0f, 0.4f), Tint(1.0f, 0.85f, 0.2f));
    const int membrane = b.palette.AddRamp(Tint(0.6f, 0.15f, 0.1f));
    BipedSpec s;
    // A deep torso for a fight of its planned length, as the demon's.
    s.torsoR = {10.5f, 11, 8.5f};
    s.headR = 6.5f;
    s.legLen = 13;
    s.legR = 4.6f;
    s.hipX = 4.5f;
    s.shoulderX = 9.5f;
    s.armR = 4.5f;
    s.foreR = 4.5f;
    s.fistR = 4.8f;
    BipedOut o = Biped(b, s, c);
    for (int side = -1; side <= 1; side += 2) {
        const V base = o.headC + V(float(side) * 5.5f, 1.5f, -1);
        // Smaller than the goblin's ears and tilted higher: 7 cells out and 6 up.
        b.canvas.Fill(o.head, Triangle(base + V(0, -2.5f, 0), base + V(0, 2.5f, 0), base + V(float(side) * 7, 6, -2), 2.5f),
                      P(c.main));
    }
    Horns(b, o.head, o.headC + V(0, 4.5f, 1), 2.5f, 5.0f, 1.3f, c);
    Eyes(b, o.head, o.headC + V(0, 1.5f, 5.3f), 2.6f, 1.3f, c);
    // The same idea as on the demon, one cell inside the rear: 1 - 8.5 = -7.5. Wings and tail
    // share it.
    const float back = 1 - s.torsoR.z;
    for (int side = -1; side <= 1; side += 2)
        Wing(b, side < 0 ? "WingL" : "WingR", "Body", o.torsoC + V(float(side) * 4, 5, back), side, 18, 16, c, membrane);
    const V tb = o.torsoC + V(0, -6, back);
    const int tail = b.Part("Tail", "Body", tb, Role::Tail);
    b.canvas.Fill(tail, Capsule(tb, tb + V(0, -4, -16), 4.4f, 1.2f), P(c.main));
    b.canvas.Fill(tail, Triangle(tb + V(0, -4, -15), tb + V(-3, -4, -20), tb + V(3, -4, -20), 2.0f), P(c.dark));
    // A flame held in the right hand.
    b.canvas.Fill(o.foreR, Ellipsoid(o.handR + V(0, 5, 2), V(2.5f, 4, 2.5f)), P(c.accent, 6));
    // The flame spans 1 to 9 cells above the hand's centre, so shots leave from near its tip. It
    // is drawn on the forearm itself, and the launch point rides on the same part.
    b.Launch("Flame", "ForearmR", o.handR + V(0, 8, 3));
    b.Launch("Mouth", "Head", HeadFront(o, s.headR));
    b.Skill(0, "attack_1", "Flame", 0.45f);
    b.Skill(3, "breath", "Mouth", 2.2f);
    b.Skill(1, "roar", "Flame", 0.8f);
}

void Succubus(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.72f, 0.45f, 0.75f), Tint(0.25f, 0.1f, 0.3f), Tint(0.85f, 0.6f, 0.85f),
                          Tint(0.1f, 0.05f, 0.12f), Tint(0.95f, 0.2f, 0.6f), Tint(0.2f, 0.15f, 0.2f));
    const int membrane = b.palette.AddRamp(Tint(0.35f, 0.1f, 0.35f));
    BipedSpec s;
    // A deep torso for a fight of its planned length, as the demon's.
    s.torsoR = {10, 12.5f, 8};
    s.headR = 6;
    s.legLen = 20;
    s.legR = 4.6f;
    s.hipX = 4.8f;
    s.shoulderX = 10;
    s.armR = 4.5f;
    s.foreR = 4.5f;
    s.fistR = 4.6f;
    s.armLen = 13;
    BipedOut o = Biped(b, s, c);
    b.canvas.Fill(o.head, Ellipsoid(o.headC + V(0, -1, -3.5f), V(6.5f, 8, 4.5f)), P(c.second));
    // The long hair falls to 13 cells below the head's centre. It belongs to the head part, so it
    // moves with the head, and its voxels count towards that part.
    b.canvas.Fill(o.head, Capsule(o.headC + V(0, -3, -6), o.headC + V(0, -13, -8), 4.5f, 2.5f), P(c.second));
    Horns(b, o.head, o.headC + V(0, 4, -1), 3.0f, 7.0f, 1.4f, c, V(0.2f, 0.4f, -1.0f));
    Eyes(b, o.head, o.headC + V(0, 1, 5), 2.3f, 1.0f, c);
    // Two bands of the dark ramp form the dress, one across the chest and one from the legs up to
    // 5 cells above them. The bare strip between depends on torsoC.y, so check it when changing
    // the torso's height.
    b.canvas.Recolor(o.body, Box(V(-20, o.torsoC.y + 2, -20), V(20, o.torsoC.y + 7, 20)), P(c.second));
    b.canvas.Recolor(o.body, Box(V(-20, 0, -20), V(20, s.legLen + 5, 20)), P(c.second));
    const float back = 1 - s.torsoR.z;
    for (int side = -1; side <= 1; side += 2)
        Wing(b, side < 0 ? "WingL" : "WingR", "Body", o.torsoC + V(float(side) * 5, 7, back), side, 26, 20, c, membrane);
    const V tb = o.torsoC + V(0, -9, back);
    const int tail = b.Part("Tail", "Body", tb, Role::Tail);
    b.canvas.Fill(tail, Capsule(tb, tb + V(0, -12, -16), 4.4f, 1.0f), P(c.main));
    // The tail's tip borrows the eye ramp, so changing the eye colour changes both.
    b.canvas.Fill(tail, Triangle(tb + V(0, -12, -15), tb + V(-3, -13, -20), tb + V(3, -13, -20), 2.0f), P(c.eye));
    b.Launch("HandR", "ForearmR", o.handR + V(0, 0, 5));
    b.Launch("HandL", "ForearmL", o.handL + V(0, 0, 5));
    // Skill id and clip number are independent: id 1 plays attack_1 and id 0 plays attack_2.
    b.Skill(1, "attack_1", "HandR", 0.6f);
    b.Skill(0, "attack_2", "HandL", 0.6f);
    b.Skill(2, "roar", "HandR", 0.8f);
}

void WereWolf(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.42f, 0.35f, 0.3f), Tint(0.6f, 0.55f, 0.5f), Tint(0.75f, 0.7f, 0.62f),
                          Tint(0.1f, 0.08f, 0.08f), Tint(1.0f, 0.75f, 0.1f), Tint(0.95f, 0.95f, 0.9f));
    BipedSpec s;
    s.torsoR = {11, 12, 8};
    s.headR = 6;
    s.hunch = 5;
    s.shoulderX = 13;
    s.fistR = 5.5f;
    BipedOut o = Biped(b, s, c);
    // The end of the snout anchors the nose, the teeth and the launch point, so a longer snout
    // needs a change in this line alone.
    const V snoutEnd = o.headC + V(0, -1.5f, 14);
    b.canvas.Fill(o.head, Capsule(o.headC + V(0, -1, 2), snoutEnd, 4.0f, 2.8f), P(c.second));
    b.canvas.Recolor(o.head, Sphere(snoutEnd + V(0, 0.5f, 0.5f), 1.8f), P(c.dark, 1, 0));
    Teeth(b, o.head, snoutEnd + V(0, -2, -3), 2.0f, c.accent);
    Ears(b, o.head, o.headC, s.headR, 3.5f, 6.5f, c.main);
    Eyes(b, o.head, o.headC + V(0, 2, 5), 2.6f, 1.1f, c);
    // Claws on both fists and a ruff of lighter fur on the chest.
    for (int side = -1; side <= 1; side += 2) {
        const V h = side < 0 ? o.handL : o.handR;
        const int f = side < 0 ? o.foreL : o.foreR;
        // Three claws at x = -2, 0 and 2, drawn on the forearm that belongs to this hand. They
        // begin inside the fist of radius 5.5 and end 7 cells below and ahead of its centre.
        for (float x = -2; x <= 2; x += 2) b.canvas.Fill(f, Capsule(h + V(x, -4, 3), h + V(x, -7, 7), 1.0f, 0.4f), P(c.accent, 6, 0));
    }
    // The ruff is paint and adds no volume, so the torso's size stays as torsoR sets it.
    b.canvas.Recolor(o.body, Ellipsoid(o.torsoC + V(0, 4, 7), V(8, 7, 4)), P(c.belly));
    const V tb = o.torsoC + V(0, -9, -6);
    const int tail = b.Part("Tail", "Body", tb, Role::Tail);
    b.canvas.Fill(tail, Capsule(tb, tb + V(0, -8, -14), 4.6f, 3.0f), P(c.main));
    b.Launch("Mouth", "Head", snoutEnd + V(0, -1, 1));
    b.Skill(0, "attack_1", "Mouth", 0.45f);
    b.Skill(1, "roar", "Mouth", 0.8f);
}

void Frogman(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.25f, 0.6f, 0.3f), Tint(0.15f, 0.4f, 0.2f), Tint(0.9f, 0.85f, 0.4f),
                          Tint(0.08f, 0.12f, 0.08f), Tint(1.0f, 0.75f, 0.1f), Tint(0.8f, 0.25f, 0.3f));
    BipedSpec s;
    s.torsoR = {11, 9, 9};
    s.headR = 7;
    s.legLen = 12;
    s.legR = 5.5f;
    s.hipX = 6;
    s.shoulderX = 12;
    BipedOut o = Biped(b, s, c);
    // Widens the round head of radius 7 to a half width of 10 and flattens it. The eyes and the
    // mouth line are fitted to this shape, so it has to come first.
    b.canvas.Fill(o.head, Ellipsoid(o.headC + V(0, -1, 1), V(10, 6, 8)), P(c.main));
    // Bulging eyes on top, a wide mouth line, spots.
    for (int side = -1; side <= 1; side += 2) {
        // The eyeballs are centred 5 cells up, near the top of the flattened head, so most of each
        // ball bulges out. The pupil is painted on its front and slightly upwards.
        const V e = o.headC + V(float(side) * 5, 5, 3);
        b.canvas.Fill(o.head, Sphere(e, 3.2f), P(c.eye, 5, 0));
        b.canvas.Recolor(o.head, Sphere(e + V(0, 0.5f, 2.5f), 1.4f), P(c.dark, 0, 0));
    }
    // One cell high and limited to z = 4 and beyond, so the mouth line crosses the face without
    // running round to the back of the head.
    b.canvas.Recolor(o.head, Box(o.headC + V(-10, -3, 4), o.headC + V(10, -2, 12)), P(c.accent, 2, 0));
    b.canvas.Recolor(o.body, Ellipsoid(o.torsoC + V(0, -1, 6), V(8, 7, 4)), P(c.belly));
    for (int i = 0; i < 8; ++i)
        b.canvas.Recolor(-1, Sphere(o.torsoC + V(platform::Random::Range(-12.0f, 12.0f), platform::Random::Range(-4.0f, 16.0f),
                                                  platform::Random::Range(-10.0f, 0.0f)),
                                    1.8f),
                         P(c.second));
    // Webbed feet: flat triangles one cell above the ground, 10 cells wide at the heel and running
    // to z = 12. The 6.9 is the foot's x and is a literal, so it does not follow when hipX
    // changes.
    for (int side = -1; side <= 1; side += 2)
        b.canvas.Fill(side < 0 ? o.legL : o.legR, Triangle(V(float(side) * 6.9f - 5, 1, 2), V(float(side) * 6.9f + 5, 1, 2),
                                                           V(float(side) * 6.9f, 1, 12), 2.0f),
                      P(c.second));
    b.Launch("Mouth", "Head", o.headC + V(0, -2.5f, 9));
    b.Skill(0, "attack_1", "Mouth", 0.45f);
    b.Skill(2, "attack_2", "Mouth", 0.7f);
    b.Skill(1, "roar", "Mouth", 0.8f);
}

void Ent(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.45f, 0.3f, 0.18f), Tint(0.3f, 0.6f, 0.2f), Tint(0.55f, 0.4f, 0.25f),
                          Tint(0.18f, 0.12f, 0.07f), Tint(0.7f, 1.0f, 0.3f), Tint(1.0f, 0.7f, 0.2f));
    BipedSpec s;
    s.torsoR = {9, 14, 8};
    s.headR = 6.5f;
    s.legLen = 14;
    s.legR = 5.5f;
    s.shoulderX = 11;
    s.armLen = 13;
    s.foreLen = 13;
    s.fistR = 5;
    BipedOut o = Biped(b, s, c);
    b.motion = 0.7f;
    // Bark: a ring 0.8 high every 3 cells from y = 0 to 57. Crown, leaves, eyes and heart are
    // added later and so stay free of rings.
    for (float y = 0; y < 60; y += 3) b.canvas.Recolor(-1, Box(V(-30, y, -30), V(30, y + 0.8f, 30)), P(c.dark, 3, 1));
    // Leafy crown on the head and leaf clusters at the hands.
    for (int i = 0; i < 7; ++i)
        b.canvas.Fill(o.head, Sphere(o.headC + V(platform::Random::Range(-6.0f, 6.0f), platform::Random::Range(4.0f, 9.0f),
                                                 platform::Random::Range(-6.0f, 3.0f)),
                                     platform::Random::Range(3.5f, 5.0f)),
                      P(c.second, 4, 2));
    // Leaves are fills on the forearms, a little below and ahead of each hand, so they move with
    // the arms and their voxels count as forearm.
    b.canvas.Fill(o.foreR, Sphere(o.handR + V(0, -3, 2), 4.5f), P(c.second, 4, 2));
    b.canvas.Fill(o.foreL, Sphere(o.handL + V(0, -3, 2), 4.5f), P(c.second, 4, 2));
    Eyes(b, o.head, o.headC + V(0, 0.5f, 5.2f), 2.4f, 1.1f, c);
    // The heartwood glows in the back of the trunk, out of the way of shots at the middle.
    const V heartC = o.torsoC + V(0, 6, -(s.torsoR.z - 2));
    // With torsoR.z at 8 the pivot is 1 cell behind the torso's centre and the heart 6 behind. The
    // hollow of 6.1 is cut before the fill of 6.2, which sits half a cell further back and so
    // bulges from the trunk.
    const int heart = b.Part("Heart", "Body", o.torsoC + V(0, 6, -(s.torsoR.z - 7)), Role::Core, 0, 0.0f, true);
    b.canvas.Carve(Sphere(heartC, 6.1f));
    b.canvas.Fill(heart, Sphere(heartC + V(0, 0, -0.5f), 6.2f), P(c.accent, 5));
    b.Launch("HandR", "ForearmR", o.handR + V(0, 0, 6));
    b.Launch("Mouth", "Head", HeadFront(o, s.headR));
    b.Skill(2, "attack_2", "HandR", 0.8f);
    b.Skill(1, "roar", "Mouth", 0.8f);
    b.Skill(0, "attack_1", "HandR", 0.5f);
}

void MushroomMan(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.93f, 0.88f, 0.75f), Tint(0.85f, 0.15f, 0.12f), Tint(0.98f, 0.98f, 0.95f),
                          Tint(0.2f, 0.12f, 0.1f), Tint(0.15f, 0.1f, 0.1f), Tint(0.75f, 0.6f, 0.4f));
    BipedSpec s;
    s.torsoR = {9, 11, 8};
    s.headR = 5;
    s.legLen = 10;
    s.legR = 5;
    s.shoulderX = 10;
    s.armLen = 9;
    s.foreLen = 9;
    s.fistR = 4.6f;
    BipedOut o = Biped(b, s, c);
    // The cap is the head: a wide red dome with white spots over pale gills.
    const V capC = o.headC + V(0, -1, 0);
    // The full ellipsoid supplies the bounding box and the inside test for the dome below, which
    // adds a cut to it.
    const Shape dome = Ellipsoid(capC, V(16, 9, 16));
    // Keeps the points at most one cell below the cap's centre, which gives the dome a flat
    // underside. The bounds still cover the whole ellipsoid; that costs a few more tests but loses
    // nothing. Dome and centre are captured by value, so the test does not depend on these locals
    // staying alive.
    b.canvas.Fill(o.head, Shape{dome.lo, dome.hi, [dome, capC](V p) { return p.y >= capC.y - 1.0f && dome.inside(p); }},
                  P(c.second));
    // The gills are the lowest layers of the cap, repainted after the dome is filled. The box
    // takes in the head part alone, so the torso beneath keeps its colour.
    b.canvas.Recolor(o.head, Box(capC + V(-20, -2, -20), capC + V(20, 0, 20)), P(c.accent));
    for (int i = 0; i < 9; ++i) {
        // The spots turn 0.7 radians at a time while their distance from the middle cycles through
        // 5, 8.5 and 12, which scatters them without random draws.
        const float a = float(i) * 0.7f, r = 5.0f + float(i % 3) * 3.5f;
        // The height falls with the distance to follow the dome: r = 5 gives 7.25 and r = 12 gives
        // 5.5, where the surface is at about 8.5 and 6. The centres thus lie just below the
        // surface and a radius of 2.5 reaches through it.
        b.canvas.Recolor(o.head, Sphere(capC + V(std::cos(a) * r, 8.5f - r * 0.25f, std::sin(a) * r), 2.5f), P(c.belly, 6, 0));
    }
    // The repaint reaches one cell beyond fistR so that the whole fist is covered, its outermost
    // voxels included.
    b.canvas.Recolor(o.foreL, Sphere(o.handL, s.fistR + 1), P(c.main));
    b.canvas.Recolor(o.foreR, Sphere(o.handR, s.fistR + 1), P(c.main));
    // The face goes on the body, as the cap takes up the whole head part. The eyes sit half a cell
    // inside the torso's front.
    Eyes(b, o.body, o.torsoC + V(0, 5, s.torsoR.z - 0.5f), 3.0f, 1.5f, c);
    b.canvas.Recolor(o.body, Box(o.torsoC + V(-3, 0, 5), o.torsoC + V(3, 1, 12)), P(c.dark, 2, 0));
    b.Launch("Cap", "Head", capC + V(0, 8, 0));
    b.Launch("HandR", "ForearmR", o.handR + V(0, 0, 5));
    b.Skill(1, "roar", "Cap", 0.8f);
    b.Skill(0, "attack_1", "HandR", 0.5f);
    b.Skill(2, "attack_2", "Cap", 0.7f);
}

void ApeBeast(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.22f, 0.2f, 0.22f), Tint(0.55f, 0.45f, 0.4f), Tint(0.7f, 0.7f, 0.72f),
                          Tint(0.08f, 0.07f, 0.08f), Tint(0.9f, 0.3f, 0.1f), Tint(0.95f, 0.95f, 0.9f));
    BipedSpec s;
    s.torsoR = {12, 11, 9};
    s.headR = 6;
    s.hunch = 6;
    s.legLen = 11;
    s.legR = 5.5f;
    s.hipX = 6;
    s.shoulderX = 15;
    s.armLen = 15;
    s.armR = 5.5f;
    s.foreLen = 15;
    s.foreR = 5.5f;
    s.fistR = 6.5f;
    BipedOut o = Biped(b, s, c);
    // The silver back: everything above the torso's centre and more than 2 cells behind it.
    // Measuring from torsoC keeps it in place when the hunch moves the torso.
    b.canvas.Recolor(o.body, Box(V(-20, o.torsoC.y, -20), V(20, 60, o.torsoC.z - 2)), P(c.belly));
    // A bare face and muzzle in front of the dark fur, under a heavy brow.
    b.canvas.Recolor(o.head, Ellipsoid(o.headC + V(0, -0.5f, 4.5f), V(4.8f, 4.5f, 3.0f)), P(c.second));
    // The muzzle adds volume: its front is 8 cells ahead of the head's centre, against 6 for the
    // head. It follows the recolouring of the face, so its darker shade is kept.
    b.canvas.Fill(o.head, Ellipsoid(o.headC + V(0, -2.0f, 5.5f), V(4.0f, 3.0f, 2.5f)), P(c.second, 3));
    b.canvas.Fill(o.head, Box(o.headC + V(-5, 2, 2), o.headC + V(5, 3.5f, 6)), P(c.main));
    Eyes(b, o.head, o.headC + V(0, 0.8f, 5.2f), 2.2f, 0.9f, c);
    b.canvas.Recolor(o.body, Ellipsoid(o.torsoC + V(0, 0, 9), V(8, 8, 3)), P(c.second));
    b.Launch("HandR", "ForearmR", o.handR + V(0, 0, 7));
    b.Launch("Mouth", "Head", o.headC + V(0, -2, 7));
    b.Skill(2, "attack_2", "HandR", 0.7f);
    b.Skill(0, "attack_1", "HandR", 0.5f);
    b.Skill(1, "roar", "Mouth", 0.8f);
}

void Fc3(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.55f, 0.58f, 0.62f), Tint(0.35f, 0.38f, 0.42f), Tint(0.95f, 0.8f, 0.1f),
                          Tint(0.12f, 0.12f, 0.14f), Tint(0.2f, 0.9f, 1.0f), Tint(1.0f, 0.5f, 0.1f));
    BipedSpec s;
    s.torsoR = {11, 8, 8};
    s.headR = 5.5f;
    // Selects the square-cut form of the body plan; the rest of the spec is used as for the other
    // upright monsters.
    s.boxy = true;
    s.legLen = 17;
    s.legR = 5;
    s.hipX = 6.5f;
    s.shoulderX = 14;
    s.armR = 5;
    s.foreR = 5;
    s.fistR = 4.8f;
    BipedOut o = Biped(b, s, c);
    b.motion = 0.8f;
    // The visor is a strip of eye colour across the front of the head, 2 cells high, so this
    // recipe does not call Eyes.
    b.canvas.Recolor(o.head, Box(o.headC + V(-4.5f, 0, 4), o.headC + V(4.5f, 2, 7)), P(c.eye, 6, 0));
    // Stripes 2 cells wide with gaps of 2: they start at x = -11, -7, -3, 1, 5 and 9, and the last
    // ends at the torso's edge at 11.
    for (float x = -11; x <= 11; x += 4)
        b.canvas.Recolor(o.body, Box(o.torsoC + V(x, -8.5f, -9), o.torsoC + V(x + 2, -6, 9)), P(c.belly, 4, 0));
    // Cannons in place of forearms' hands.
    for (int side = -1; side <= 1; side += 2) {
        const V h = side < 0 ? o.handL : o.handR;
        const int f = side < 0 ? o.foreL : o.foreR;
        // The barrel starts 2 cells ahead of the hand's centre, inside the fist, and its bore is
        // marked by repainting the front end. Both belong to the forearm, so the launch point on
        // that forearm stays in line with the muzzle.
        b.canvas.Fill(f, Capsule(h + V(0, 0, 2), h + V(0, 0, 14), 3.0f, 3.0f), P(c.dark));
        b.canvas.Recolor(f, Sphere(h + V(0, 0, 14), 2.0f), P(c.accent, 2, 0));
        b.Launch(side < 0 ? "CannonL" : "CannonR", side < 0 ? "ForearmL" : "ForearmR", h + V(0, 0, 15));
    }
    // The reactor sits in the back, out of the way of shots at the middle of the body.
    const V coreC = o.torsoC + V(0, 2, -(s.torsoR.z - 1));
    // With torsoR.z at 8 the pivot lies 2 cells behind the torso's centre and the core 7 behind
    // it. As on the golem, the hollow is cut first and the core then set half a cell further out.
    const int core = b.Part("Core", "Body", o.torsoC + V(0, 2, -(s.torsoR.z - 6)), Role::Core, 0, 0.0f, true);
    b.canvas.Carve(Sphere(coreC, 6.0f));
    b.canvas.Fill(core, Sphere(coreC + V(0, 0, -0.5f), 6.2f), P(c.accent, 6));
    const V pod = o.torsoC + V(-8, 9, -4);
    const int launcher = b.Part("Pod", "Body", pod, Role::Prop);
    b.canvas.Fill(launcher, Box(pod + V(-4, 0, -4), pod + V(4, 6, 5)), P(c.second));
    // Sits at the top front edge of the pod's box. The -20 turns the launch direction about the x
    // axis, so the shot does not leave straight ahead.
    b.Launch("Pod", "Pod", pod + V(0, 6, 5), V(-20, 0, 0));
    // Skill 0 is entered twice, once for each cannon, with the same clip and delay.
    b.Skill(0, "attack_1", "CannonR", 0.4f);
    b.Skill(0, "attack_1", "CannonL", 0.4f);
    b.Skill(2, "attack_2", "Pod", 0.6f);
    b.Skill(1, "roar", "Pod", 0.8f);
}

// --- Other body plans ---

void Thc7(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.35f, 0.45f, 0.3f), Tint(0.25f, 0.3f, 0.2f), Tint(0.6f, 0.6f, 0.55f),
                          Tint(0.1f, 0.1f, 0.1f), Tint(1.0f, 0.15f, 0.1f), Tint(1.0f, 0.6f, 0.1f));
    const V hullC(0, 11, 0);
    // The tank's root takes the Body role under the name "Hull", so its parts and launch points
    // have to use that name and not "Body".
    const int hull = b.Part("Hull", "", hullC, Role::Body);
    b.canvas.Fill(hull, Box(hullC - V(11, 4, 16), hullC + V(11, 4, 16)), P(c.main));
    b.canvas.Fill(hull, Triangle(hullC + V(-11, 4, 16), hullC + V(11, 4, 16), hullC + V(0, 0, 22), 8.0f), P(c.main));
    b.motion = 0.5f;
    for (int side = -1; side <= 1; side += 2) {
        const float sx = float(side);
        const int track = b.Part(side < 0 ? "TrackL" : "TrackR", "Hull", hullC + V(sx * 11, -2, 0), Role::Prop, side);
        // The right track covers x = 8 to 16 while the hull ends at 11, so the two overlap by 3
        // cells and the track stays attached. Its underside at y = 0.5 is the lowest point of the
        // model.
        b.canvas.Fill(track, Box(V(sx * 12 - 4, 0.5f, -17), V(sx * 12 + 4, 11, 17)), P(c.dark, 3));
        // Eleven tread lines, one cell deep, at z = -16 to 14. The box is wider than the track on
        // both sides, so the lines run right round it.
        for (float z = -16; z <= 16; z += 3)
            b.canvas.Recolor(track, Box(V(sx * 12 - 5, 0, z), V(sx * 12 + 5, 12, z + 1)), P(c.dark, 1, 0));
        // Four wheels at z = -12, -4, 4 and 12: capsules laid across the track show as discs on
        // its sides. They come after the tread lines, which would otherwise cut through them.
        for (float z = -12; z <= 12; z += 8)
            b.canvas.Recolor(track, Capsule(V(sx * 12 - 5, 5.5f, z), V(sx * 12 + 5, 5.5f, z), 3, 3), P(c.second, 5, 0));
    }
    const V turretC = hullC + V(0, 4, -2);
    // The turret takes the neck's role because it carries the head; barrel and pods hang from it
    // too and turn with it.
    const int turret = b.Part("Turret", "Hull", turretC, Role::Neck);
    b.canvas.Fill(turret, Cylinder(turretC, 9, 7), P(c.second));
    const V barrelRoot = turretC + V(0, 4, 8);
    // The barrel has the jaw's role, so it gets the movement that the clips give a jaw.
    const int barrel = b.Part("Barrel", "Turret", barrelRoot, Role::Jaw);
    b.canvas.Fill(barrel, Capsule(barrelRoot, barrelRoot + V(0, 1, 20), 4.4f, 3.0f), P(c.dark, 3));
    // The thicker muzzle starts 2 cells before the barrel's end, and the overlap joins the two.
    b.canvas.Fill(barrel, Capsule(barrelRoot + V(0, 1, 18), barrelRoot + V(0, 1, 22), 4.0f, 4.0f), P(c.dark, 2));
    const V headC = turretC + V(0, 9, -2);
    const int head = b.Part("Head", "Turret", turretC + V(0, 7, -2), Role::Head, 0, 0.0f, true);
    b.canvas.Fill(head, Ellipsoid(headC, V(6.5f, 4.5f, 6.5f)), P(c.belly));
    b.canvas.Recolor(head, Sphere(headC + V(0, 0, 6), 2.4f), P(c.eye, 6, 0));
    for (int side = -1; side <= 1; side += 2) {
        const V pod = turretC + V(float(side) * 12, 2, -1);
        // The pivot is 4 cells closer to the turret than the pod's centre, on the side where the
        // pod is mounted, so it turns about its mounting and not about its middle.
        const int p = b.Part(side < 0 ? "PodL" : "PodR", "Turret", turretC + V(float(side) * 8, 3, -1), Role::Prop, side);
        b.canvas.Fill(p, Box(pod - V(3.5f, 3, 5), pod + V(3.5f, 4, 5)), P(c.main));
        // Three tubes at x = -2, 0 and 2 are marked on the front face at z = 5; the boxes from 4
        // to 6 straddle it.
        for (float x = -2; x <= 2; x += 2)
            b.canvas.Recolor(p, Box(pod + V(x - 0.5f, 0, 4), pod + V(x + 0.5f, 2, 6)), P(c.accent, 5, 0));
        // The rotation of -15 about x tilts the launch direction, as on the other missile pods.
        // The launch point sits one cell ahead of the pod's face.
        b.Launch(side < 0 ? "PodL" : "PodR", side < 0 ? "PodL" : "PodR", pod + V(0, 1, 6), V(-15, 0, 0));
    }
    const V coreC = hullC + V(0, 2, -16);
    // A second vital part beside the head. It straddles the hull's rear face at z = -16, with its
    // pivot 4 cells further in, and its hollow is carved before it is filled.
    const int core = b.Part("Core", "Hull", hullC + V(0, 2, -12), Role::Core, 0, 0.0f, true);
    b.canvas.Carve(Ellipsoid(coreC, V(7.5f, 5.5f, 4.5f)));
    b.canvas.Fill(core, Ellipsoid(coreC + V(0, 0, -0.5f), V(7.5f, 5.5f, 4.5f)), P(c.accent, 6));
    b.Launch("Muzzle", "Barrel", barrelRoot + V(0, 1, 23));
    b.Skill(0, "attack_1", "Muzzle", 0.5f);
    b.Skill(2, "attack_2", "PodL", 0.6f);
    b.Skill(1, "roar", "PodR", 0.7f);
}

void Arachnid(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.25f, 0.15f, 0.3f), Tint(0.4f, 0.25f, 0.45f), Tint(0.85f, 0.15f, 0.15f),
                          Tint(0.07f, 0.05f, 0.08f), Tint(1.0f, 0.2f, 0.15f), Tint(0.95f, 0.75f, 0.2f));
    const V bodyC(0, 15, 0);
    const int body = b.Part("Body", "", bodyC, Role::Body);
    b.canvas.Fill(body, Ellipsoid(bodyC, V(9, 6.5f, 9)), P(c.main));
    const V abdC = bodyC + V(0, 5, -18);
    // The abdomen reaches forward to z = -5 and the body back to -9, so they overlap. The pivot at
    // -8 lies in that overlap and the joint stays closed.
    const int abd = b.Part("Abdomen", "Body", bodyC + V(0, 2, -8), Role::Abdomen);
    b.canvas.Fill(abd, Ellipsoid(abdC, V(11, 10, 13)), P(c.second));
    // Two crossing bars make the mark on the back. Both boxes begin 5 cells above the abdomen's
    // centre, so it shows on the top alone.
    b.canvas.Recolor(abd, Box(abdC + V(-2.5f, 5, -6), abdC + V(2.5f, 12, 6)), P(c.belly, 4, 0));
    b.canvas.Recolor(abd, Box(abdC + V(-6, 5, -1.5f), abdC + V(6, 12, 1.5f)), P(c.belly, 4, 0));
    // The head rears up over the front of the body, above the line a shot at the middle takes.
    const V headC = bodyC + V(0, 16.5f, 7.5f);
    const int head = b.Part("Head", "Body", bodyC + V(0, 8, 4), Role::Head, 0, 0.0f, true);
    b.canvas.Fill(head, Sphere(headC, 6.3f), P(c.main));
    for (int i = 0; i < 8; ++i) {
        // Two rows of four eyes: i % 4 gives x = -3.3, -1.1, 1.1 and 3.3. The first four are the
        // small upper ones at y = 3.5, the other four the larger ones at 1.2.
        const float x = float((i % 4) - 1.5f) * 2.2f, y = i < 4 ? 3.5f : 1.2f;
        b.canvas.Recolor(head, Sphere(headC + V(x, y, 6), i < 4 ? 1.0f : 1.4f), P(c.eye, 6, 0));
    }
    for (int side = -1; side <= 1; side += 2)
        b.canvas.Fill(head, Capsule(headC + V(float(side) * 2.2f, -3.5f, 5), headC + V(float(side) * 1.3f, -8, 8), 1.5f, 0.5f),
                      P(c.accent, 5));
    // Indexed by side > 0 and then by leg from front to back. These are part names, so each has to
    // stay unique.
    const char* names[2][4] = {{"Leg1L", "Leg2L", "Leg3L", "Leg4L"}, {"Leg1R", "Leg2R", "Leg3R", "Leg4R"}};
    const float zs[4] = {6, 2, -2, -6};
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 4; ++i) {
            const float sx = float(side);
            const V hip(sx * 7, 15, zs[i]);
            // The knee is 10 cells above the hip, which gives the arched leg. The growing z
            // factors fan the legs out: the front one goes from z = 6 at the hip to 13.2 at the
            // knee and 19.2 at the foot.
            const V knee(sx * 19, 25, zs[i] * 2.2f);
            const V foot(sx * 27, 1.5f, zs[i] * 3.2f);
            // Neighbouring legs and opposite legs are half a cycle apart: 1L, 3L, 2R and 4R move
            // together, then the other four, so four feet are down while four swing.
            const float phase = (i % 2 == 0) == (side < 0) ? 0.0f : 0.5f;
            // One part serves the whole leg. Body, abdomen, head and eight legs make 11 parts;
            // splitting each leg at the knee would make 19, above kMaxParts.
            const int leg = b.Part(names[side > 0][i], "Body", hip, Role::Leg, side, phase);
            b.canvas.Fill(leg, Capsule(hip, knee, 4.4f, 3.4f), P(c.main));
            b.canvas.Fill(leg, Capsule(knee, foot, 3.4f, 1.6f), P(c.main));
            b.canvas.Recolor(leg, Sphere(knee, 3.6f), P(c.belly, 3));
        }
    b.Launch("Mouth", "Head", headC + V(0, -3.5f, 8));
    // Placed at the abdomen's rear end and turned 180 degrees about y, so it faces backwards.
    b.Launch("Spinneret", "Abdomen", abdC + V(0, 2, -13), V(0, 180, 0));
    b.Skill(0, "attack_1", "Mouth", 0.45f);
    b.Skill(1, "attack_2", "Mouth", 0.7f);
    b.Skill(2, "roar", "Mouth", 0.6f);
}

void Bat(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.3f, 0.22f, 0.25f), Tint(0.45f, 0.3f, 0.32f), Tint(0.6f, 0.45f, 0.45f),
                          Tint(0.1f, 0.07f, 0.08f), Tint(1.0f, 0.25f, 0.2f), Tint(0.95f, 0.95f, 0.9f));
    const int membrane = b.palette.AddRamp(Tint(0.55f, 0.3f, 0.35f));
    // Switches the clips to hovering: the wings beat while idle and the legs dangle. It has to be
    // set before Write, which makes the clips.
    b.flying = true;
    const V bodyC(0, 30, 0);
    const int body = b.Part("Body", "", bodyC, Role::Body);
    // Wide, so that the slices across it where the wings join are too big for a few blasts to
    // clear: a cut body takes every part with it.
    b.canvas.Fill(body, Ellipsoid(bodyC, V(14, 11, 7)), P(c.main, 4, 2));
    b.canvas.Recolor(body, Ellipsoid(bodyC + V(0, -2, 5), V(6, 7, 3)), P(c.second));
    const V headC = bodyC + V(0, 17, 2);
    const int head = b.Part("Head", "Body", bodyC + V(0, 11, 1), Role::Head, 0, 0.0f, true);
    b.canvas.Fill(head, Sphere(headC, 6.5f), P(c.main, 4, 2));
    Ears(b, head, headC, 6.5f, 4.0f, 10.0f, c.second);
    b.canvas.Fill(head, Ellipsoid(headC + V(0, -1.5f, 5.5f), V(3, 2.5f, 2)), P(c.belly));
    Teeth(b, head, headC + V(0, -3.5f, 6), 1.5f, c.accent);
    Eyes(b, head, headC + V(0, 1.5f, 5.2f), 2.6f, 1.2f, c);
    for (int side = -1; side <= 1; side += 2) {
        const float sx = float(side);
        // The inner wing's name is kept because it is also the parent of the wing tip; the two
        // have to match.
        const std::string inner = side < 0 ? "WingL" : "WingR";
        Wing(b, inner, "Body", bodyC + V(sx * 6, 1, -1), side, 20, 20, c, membrane);
        // The outer wing starts where the inner one ends: 6 cells to its root plus 20 of wing give
        // 26. Change the size of the inner wing and this point has to move with it.
        const V tipRoot = bodyC + V(sx * 26, 6, -7);
        Wing(b, side < 0 ? "WingTipL" : "WingTipR", inner, tipRoot, side, 18, 16, c, membrane);
        // The x and z are offsets from the model's middle, while y is taken from bodyC; this works
        // because the body stands at x = 0 and z = 0.
        const V hip(sx * 4, bodyC.y - 9, -1);
        const int foot = b.Part(side < 0 ? "FootL" : "FootR", "Body", hip, Role::Leg, side, side < 0 ? 0.0f : 0.5f);
        b.canvas.Fill(foot, Capsule(hip, hip + V(sx, -7, 1), 2.6f, 2.2f), P(c.dark));
        b.canvas.Fill(foot, Capsule(hip + V(sx, -7, 1), hip + V(sx, -8, 4), 1.6f, 0.6f), P(c.accent, 5));
    }
    b.Launch("Mouth", "Head", headC + V(0, -3, 8));
    // Skill 1 is entered twice, with the clips attack_1 and roar, while skill 0 uses attack_2.
    b.Skill(1, "attack_1", "Mouth", 0.6f);
    b.Skill(0, "attack_2", "Mouth", 0.5f);
    b.Skill(1, "roar", "Mouth", 0.8f);
}

void AngryFlower(BossBuilder& b) {
    Colors c = MakeColors(b, Tint(0.3f, 0.62f, 0.25f), Tint(0.95f, 0.3f, 0.55f), Tint(0.45f, 0.3f, 0.18f),
                          Tint(0.3f, 0.05f, 0.08f), Tint(1.0f, 0.95f, 0.3f), Tint(0.98f, 0.98f, 0.9f));
    // An extra ramp for the flower's disc, so that its yellow differs from petals and eyes.
    const int centre = b.palette.AddRamp(Tint(0.95f, 0.75f, 0.1f));
    const V base(0, 4, 0);
    // The roots are the root part here: the plant has no separate body, and the stem, head and
    // leaves all hang from this one in a chain.
    const int roots = b.Part("Roots", "", base, Role::Body);
    b.canvas.Fill(roots, Ellipsoid(base, V(9, 4, 9)), P(c.belly));
    for (int i = 0; i < 6; ++i) {
        // 1.047 is about a third of pi, so the six roots stand 60 degrees apart. Their ends are at
        // y = 1.5 with a radius of 1.5 and so touch the ground.
        const float a = float(i) * 1.047f;
        b.canvas.Fill(roots, Capsule(base, V(std::cos(a) * 16, 1.5f, std::sin(a) * 16), 3.2f, 1.5f), P(c.belly, 3));
    }
    // The stem leans back to z = -2 and then forward to 1. Both halves meet at mid with a radius
    // of 6, so the bend shows no step.
    const V mid(0, 18, -2), top(0, 30, 1);
    const int low = b.Part("StemLow", "Roots", base + V(0, 2, 0), Role::Neck);
    b.canvas.Fill(low, Capsule(base + V(0, 2, 0), mid, 6.5f, 6.0f), P(c.main));
    // Two chained parts with the neck's role let the stem bend in two places, with the head riding
    // on the upper one.
    const int high = b.Part("StemHigh", "StemLow", mid, Role::Neck);
    b.canvas.Fill(high, Capsule(mid, top, 6.0f, 5.5f), P(c.main));
    const V headC = top + V(0, 6, 2);
    const int head = b.Part("Head", "StemHigh", top, Role::Head, 0, 0.0f, true);
    b.canvas.Fill(head, Ellipsoid(headC, V(8, 8, 6)), P(centre));
    // A wide snarling mouth full of teeth.
    const V mouth = headC + V(0, -1.5f, 5);
    // The order matters: carve the mouth, paint its inner walls with an ellipsoid that is slightly
    // larger and further back, then add the teeth, which would otherwise be cut away or painted
    // dark.
    b.canvas.Carve(Ellipsoid(mouth + V(0, 0, 1), V(5, 2.2f, 2.5f)));
    b.canvas.Recolor(head, Ellipsoid(mouth + V(0, 0, -0.5f), V(5.5f, 3, 2.5f)), P(c.dark, 2, 0));
    Teeth(b, head, mouth + V(0, 2, 0.5f), 4.0f, c.accent);
    Eyes(b, head, headC + V(0, 3.5f, 4.8f), 3.0f, 1.3f, c);
    // Frowning brows slant down towards the middle.
    for (int side = -1; side <= 1; side += 2)
        b.canvas.Fill(head, Capsule(headC + V(float(side) * 5.5f, 6.5f, 4.5f), headC + V(float(side) * 1.0f, 4.8f, 5.8f), 0.9f, 0.9f),
                      P(c.dark, 0, 0));
    // The petals share one part with the wing's role, hung from the head, so they beat together.
    // The pivot is 3 cells behind the head's centre.
    const int petals = b.Part("Petals", "Head", headC + V(0, 0, -3), Role::Wing);
    for (int i = 0; i < 8; ++i) {
        // 0.785 is about a quarter of pi, so the eight petals stand 45 degrees apart.
        const float a = float(i) * 0.785f;
        const V dir(std::cos(a), std::sin(a), 0);
        // The radii grow along the petal's own direction: at 0 degrees they are (7.5, 3.5, 1.6),
        // at 45 degrees about (6.3, 6.3, 1.6). The abs keeps them positive for petals on the left
        // or below. Centred 2 cells back, the petals frame the face without covering it.
        b.canvas.Fill(petals, Ellipsoid(headC + dir * 11.0f + V(0, 0, -2), glm::abs(dir) * 4.0f + V(3.5f, 3.5f, 1.6f)), P(c.second));
    }
    for (int side = -1; side <= 1; side += 2) {
        const float sx = float(side);
        const V root = base + V(sx * 3, 10, 0);
        const int leaf = b.Part(side < 0 ? "LeafL" : "LeafR", "StemLow", root, Role::Arm, side);
        b.canvas.Fill(leaf, Triangle(root, root + V(sx * 18, 6, 5), root + V(sx * 10, -2, -6), 3.0f), P(c.main, 5));
        // The midrib runs along the leaf's upper edge with the same end points as the triangle, in
        // a darker shade of the same ramp.
        b.canvas.Fill(leaf, Capsule(root, root + V(sx * 18, 6, 5), 1.4f, 0.6f), P(c.main, 2));
    }
    b.motion = 1.2f;
    b.Launch("Mouth", "Head", mouth + V(0, 0, 3));
    b.Skill(0, "attack_1", "Mouth", 0.5f);
    b.Skill(1, "roar", "Mouth", 0.8f);
    b.Skill(3, "breath", "Mouth", 2.0f);
}

// One row of the table of monsters. GenerateBoss copies the two factors into a new builder and
// hands it to the build function, so numbers tuned by measurement stay out of the drawing code.
struct Recipe {
    // Serves both as the lookup key and as the name given to the builder. The comparison is exact,
    // so the mixed spelling in the table, such as "goblin" beside "Golem", matters.
    const char* name;
    uint64_t seed;
    // A plain function pointer to one of the recipes above. A recipe describes the monster on the
    // builder it gets and leaves the writing to the caller.
    void (*build)(BossBuilder&);
    /// Share of the body's full damage that empties the bar, within the plausible quarter to
    /// three quarters: with the first-run weapons aimed at the middle of the body the fight
    /// on the monster's first level lasts 40 to 120 s (a few take longer).
    float damageShare;
    /// Size of the model. A player who has bought weapons cuts the vital part off long before
    /// the bar empties; the size keeps that fight from shortening level after level. Measured
    /// with the person-limited bot over the campaign (docs/PERSON_BOT.md).
    float modelScale;
};

// The table is built at the first call and kept until the program ends, so the returned reference
// stays valid. A new monster needs its recipe function and one row here; BossNames and
// GenerateBoss pick it up from there.
const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = {
        {"Angry_Flower", 1001, AngryFlower, 0.561f, 1.25f},
        {"Ape_beast", 1002, ApeBeast, 0.250f, 1.20f},
        {"Arachnid", 1003, Arachnid, 0.281f, 1.36f},
        {"Bat", 1004, Bat, 0.427f, 1.22f},
        {"Centaur", 1005, Centaur, 0.502f, 1.00f},
        {"Cyclops", 1006, Cyclops, 0.318f, 1.35f},
        {"Demon_B", 1007, DemonB, 0.338f, 1.25f},
        {"Demon", 1008, Demon, 0.250f, 1.27f},
        {"Dog", 1009, Dog, 0.399f, 1.40f},
        {"Dragon", 1010, Dragon, 0.263f, 1.15f},
        {"Ent", 1011, Ent, 0.299f, 1.37f},
        {"FC3", 1012, Fc3, 0.267f, 1.18f},
        {"Frogman_b", 1013, Frogman, 0.324f, 1.36f},
        {"goblin", 1014, Goblin, 0.357f, 1.40f},
        {"Golem", 1015, Golem, 0.250f, 1.20f},
        {"iguana", 1016, Iguana, 0.314f, 1.40f},
        {"imp", 1017, Imp, 0.281f, 1.32f},
        {"MR", 1018, MushroomMan, 0.301f, 1.38f},
        {"Ogre", 1019, Ogre, 0.250f, 1.40f},
        {"Raptor", 1020, Raptor, 0.416f, 1.40f},
        {"suc", 1021, Succubus, 0.250f, 1.40f},
        {"THC7", 1022, Thc7, 0.323f, 1.00f},
        {"WereWolf", 1023, WereWolf, 0.273f, 1.40f},
        {"Wolf", 1024, Wolf, 0.380f, 1.40f},
    };
    return recipes;
}

} // namespace

// Lists the names in table order. They are the spellings that GenerateBoss accepts.
const std::vector<std::string>& BossNames() {
    // The lambda is called on the spot to fill the list once; later calls return the same vector.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Recipe& r : Recipes()) n.push_back(r.name);
        return n;
    }();
    return names;
}

// Searches the table from the top and generates the first row whose name matches. An unknown name
// adds nothing to out and raises no error, so callers should take names from BossNames.
void GenerateBoss(const std::string& name, std::vector<GeneratedFile>& out) {
    for (const Recipe& r : Recipes())
        if (name == r.name) {
            // The builder is new for each monster, so palette, parts and flags do not carry over
            // from one to the next.
            BossBuilder b(r.name, r.seed);
            // Both factors are set before build, so a recipe could still override them, and before
            // Write, which uses them. For example, 1000 normal and 200 vital voxels make 2 * 1000
            // + 4 * 200 = 2800 full damage, of which a share of 0.25 stores 700.
            b.damageShare = r.damageShare;
            b.modelScale = r.modelScale;
            r.build(b);
            // Writing comes last, as it needs the finished parts, launch points, skills and motion
            // settings.
            b.Write(out);
            return;
        }
}

} // namespace voxgen
