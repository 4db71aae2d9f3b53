/*
 * Forwards both contact events to the layer unchanged; without a layer they are dropped.
 */
#include "table/contact_listener.h"

#include "table/world_layer.h"

void CContactListener::BeginContact(b2Contact* contact) {
  if (m_pLayer) m_pLayer->BeginContact(contact);
}

void CContactListener::EndContact(b2Contact* contact) {
  if (m_pLayer) m_pLayer->EndContact(contact);
}
