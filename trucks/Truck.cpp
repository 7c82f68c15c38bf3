/*
 * Turns the tag of a touched road trigger into the matching controller call, passing the truck's
 * object name as its id.
 */
#include "trucks/Truck.h"

#include "content/Tags.h"
#include "engine/GameObject.h"
#include "services/Particles_Manager.h"
#include "trucks/TruckController.h"

// Ignored until a controller is set. A paid lap also bursts gold where the truck stands.
void Truck::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!truckController) return;
    const std::string& tag = other.gameObject()->tag;
    const std::string& id = gameObject()->name;
    if (tag == tag::EndPoint) {
        truckController->TruckPaid(id);
        if (particleManager) particleManager->PlayGoldParticle(transform().position());
    } else if (tag == tag::StartPoint) {
        truckController->TruckStarted(id);
    } else if (tag == tag::PassingExit) {
        truckController->TruckPassingExit(id);
    }
}
