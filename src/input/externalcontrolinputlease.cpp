#include "externalcontrolinputs.h"

ExternalControlInputLease::ExternalControlInputLease(ExternalControlInputs *inputs)
    : m_inputs(inputs)
{}

ExternalControlInputLease::~ExternalControlInputLease()
{
    if (m_inputs)
        m_inputs->releaseLease();
}
