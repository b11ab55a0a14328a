/*
 * Advances the blobs by one fixed step per call, with the pointer pushing or holding them.
 * resize() has to come first because it fills the list; before that, step() and placeBlob() find
 * nothing to act on. Pointer calls store the state that the next step() reads. All randomness
 * comes from one seeded generator, so the order of draws is part of the result.
 */
#include "hometexturesimulation.h"

#include <algorithm>
#include <cmath>

namespace {

// Against one pair of edges: the low test first, then the high one, so on a page narrower than
// two radii the high edge wins.
void bounceBetween(double &position, double &velocity, double extent)
{
    using namespace HomeTexture;
    // Setting the sign through abs, rather than flipping it, keeps a blob already heading inward
    // from being turned back. With an extent of 500, a blob at 410 moving at 80 is put at 400 with
    // speed -76.
    if (position < shapeSize) {
        position = shapeSize;
        velocity = std::abs(velocity) * bounce;
    }
    if (position > extent - shapeSize) {
        position = extent - shapeSize;
        velocity = -std::abs(velocity) * bounce;
    }
}

} // namespace

HomeTextureSimulation::HomeTextureSimulation(quint32 seed)
    : m_random(seed)
{}

void HomeTextureSimulation::resize(double width, double height)
{
    m_width = std::max(1.0, width);
    m_height = std::max(1.0, height);
    // Later calls change only the bounds; the next step() pulls moving blobs that are now outside
    // back in.
    if (!m_blobs.empty())
        return;
    // The slots that never move draw random numbers too, so changing slotCount also changes every
    // later kick for the same seed.
    m_blobs.resize(HomeTexture::slotCount);
    for (HomeTextureBlob &blob : m_blobs) {
        blob.x = nextRandom() * m_width;
        blob.y = nextRandom() * m_height;
        blob.vx = (nextRandom() - 0.5) * HomeTexture::initialSpeedRange;
        blob.vy = (nextRandom() - 0.5) * HomeTexture::initialSpeedRange;
    }
}

void HomeTextureSimulation::setPointer(double x, double y, bool down)
{
    m_pointerX = x;
    m_pointerY = y;
    // Runs only when the button goes from up to down, and after the position is stored, since
    // grab() measures from it. A press that catches nothing stays empty until release, even if the
    // drag then crosses a blob.
    if (down && !m_isDown)
        grab();
    m_isDown = down;
    if (m_isDown && m_grabbed >= 0) {
        HomeTextureBlob &held = m_blobs[std::size_t(m_grabbed)];
        held = {m_pointerX, m_pointerY, 0, 0};
    }
    if (!m_isDown)
        m_grabbed = -1;
}

void HomeTextureSimulation::clearPointer()
{
    m_pointerX = HomeTexture::pointerAway;
    m_pointerY = HomeTexture::pointerAway;
    m_isDown = false;
    m_grabbed = -1;
}

void HomeTextureSimulation::grab()
{
    const int count = std::min<int>(HomeTexture::shapeCount, int(m_blobs.size()));
    int nearest = -1;
    double nearestDistance = 0;
    for (int i = 0; i < count; ++i) {
        const HomeTextureBlob &blob = m_blobs[std::size_t(i)];
        const double distance = std::hypot(blob.x - m_pointerX, blob.y - m_pointerY);
        // Strictly nearer only: on a tie the lower index stays.
        if (nearest < 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    // Distance is to the centre and the limit is strict: a blob 299 away is caught although its
    // edge is 199 from the pointer, one at 300 is not.
    m_grabbed = nearest >= 0 && nearestDistance < HomeTexture::grabReach ? nearest : -1;
}

void HomeTextureSimulation::step()
{
    using namespace HomeTexture;
    const int count = std::min<int>(shapeCount, int(m_blobs.size()));
    for (int i = 0; i < count; ++i) {
        HomeTextureBlob &blob = m_blobs[std::size_t(i)];
        // Uses the speed left by the previous step, so a push or kick made below shows in the
        // position one step later.
        blob.x += blob.vx * frameStep * moveSpeed;
        blob.y += blob.vy * frameStep * moveSpeed;
        bounceBetween(blob.x, blob.vx, m_width);
        bounceBetween(blob.y, blob.vy, m_height);
        // A pointer at x = 0 or left of it (away) pushes nothing.
        if (m_pointerX > 0 && i != m_grabbed) {
            const double dx = blob.x - m_pointerX;
            const double dy = blob.y - m_pointerY;
            const double distance = std::sqrt(dx * dx + dy * dy);
            // The lower bound avoids dividing by a distance near zero. The push fades linearly to
            // nothing at mouseRadius: at 130 the force is 325 * 0.6 * 3 = 585, adding 9.75 to the
            // speed in one step.
            if (distance > 1 && distance < mouseRadius) {
                const double force = mouseRadius * (1 - distance / mouseRadius) * pushStrength;
                blob.vx += dx / distance * force * frameStep;
                blob.vy += dy / distance * force * frameStep;
            }
        }
        if (std::abs(blob.vx) < keepAliveSpeed && std::abs(blob.vy) < keepAliveSpeed) {
            blob.vx += (nextRandom() - 0.5) * keepAliveKick;
            blob.vy += (nextRandom() - 0.5) * keepAliveKick;
        }
        // Applied per step, so 60 steps without a push, kick or bounce leave about 48% of the
        // speed.
        blob.vx *= damping;
        blob.vy *= damping;
    }
}

void HomeTextureSimulation::placeBlob(int index, const HomeTextureBlob &blob)
{
    if (index >= 0 && std::size_t(index) < m_blobs.size())
        m_blobs[std::size_t(index)] = blob;
}
