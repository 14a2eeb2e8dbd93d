struct VertexInput
{
	float2 tPosition[[attribute(0)]];
	float4 aPosition[[attribute(1)]];
	uchar vPosition[[attribute(2)]];
};
