/*
 * Plain constructors and destructor; a given stencil goes to the base.
 */
#include "core/c_ClippingNode.h"

c_ClippingNode::c_ClippingNode() = default;

c_ClippingNode::c_ClippingNode(vx::Node* stencil) : c_TopDown(stencil) {}

c_ClippingNode::~c_ClippingNode() = default;
